#pragma once

// Finding nodes in a running scene the way a player names them (by what they show), and a
// readable dump of a tree for failure messages.

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Label.h"
#include "platform/LabelAtlas.h"
#include "platform/Node.h"
#include "platform/Sprite.h"

namespace lodestar::test {

// What a lookup looks for, and how a message names it.
struct NodeMatch {
    std::string what;
    std::function<bool(const Node&)> test;
    NodeMatch operator&&(const NodeMatch& other) const {
        return {what + " and " + other.what,
                [a = test, b = other.test](const Node& n) { return a(n) && b(n); }};
    }
};

// The text a node shows: a label's string; empty for other nodes.
inline const std::string* textOf(const Node& n) {
    if (auto* l = dynamic_cast<const Label*>(&n)) return &l->getString();
    if (auto* a = dynamic_cast<const LabelAtlas*>(&n)) return &a->getString();
    return nullptr;
}

inline NodeMatch byTag(int tag) {
    return {"tag " + std::to_string(tag), [tag](const Node& n) { return n.getTag() == tag; }};
}
inline NodeMatch byName(const std::string& name) {
    return {"name \"" + name + "\"", [name](const Node& n) { return n.getName() == name; }};
}
// A label (Label or LabelAtlas) whose whole text is `text`.
inline NodeMatch byText(const std::string& text) {
    return {"text \"" + text + "\"", [text](const Node& n) {
                const std::string* t = textOf(n);
                return t && *t == text;
            }};
}
// A sprite showing the frame of that name.
inline NodeMatch byFrame(const std::string& frameName) {
    return {"frame \"" + frameName + "\"", [frameName](const Node& n) {
                auto* s = dynamic_cast<const Sprite*>(&n);
                return s && s->getSpriteFrameName() == frameName;
            }};
}
inline std::string typeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    std::string name = status == 0 && plain ? plain.get() : type.name();
    for (std::string ns = "lodestar::"; name.find(ns) != std::string::npos;)
        name.erase(name.find(ns), ns.size());
    return name;
}
template <class T>
NodeMatch byType() {
    return {"type " + typeName(typeid(T)),
            [](const Node& n) { return dynamic_cast<const T*>(&n) != nullptr; }};
}

// Every node under `root` (itself included) that matches, in drawing order.
inline void findAllInto(Node* root, const NodeMatch& match, std::vector<Node*>& out) {
    if (match.test(*root)) out.push_back(root);
    root->sortAllChildren();
    for (auto& c : root->getChildren())
        findAllInto(c.get(), match, out);
}
inline std::vector<Node*> findAll(Node* root, const NodeMatch& match) {
    std::vector<Node*> out;
    if (root) findAllInto(root, match, out);
    return out;
}

// One line about a node: type, name, tag, frame or text, rectangle in the world, visibility.
inline std::string describe(const Node* n) {
    if (!n) return "(nothing)";
    std::string s = typeName(typeid(*n));
    if (!n->getName().empty()) s += " name=\"" + n->getName() + "\"";
    if (n->getTag() != Node::INVALID_TAG) s += " tag=" + std::to_string(n->getTag());
    if (auto* sprite = dynamic_cast<const Sprite*>(n); sprite && !sprite->getSpriteFrameName().empty())
        s += " frame=\"" + sprite->getSpriteFrameName() + "\"";
    if (const std::string* text = textOf(*n)) s += " text=\"" + *text + "\"";
    Rect r = n->getNodeToWorldTransform().applyToRect(Rect(Vec2::ZERO, n->getContentSize()));
    char box[96];
    std::snprintf(box, sizeof box, " rect=(%g,%g %gx%g)", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    s += box;
    if (!n->isVisible()) s += " HIDDEN";
    return s;
}

inline void dumpInto(Node* n, int depth, std::string& out) {
    out += std::string(size_t(depth) * 2, ' ') + describe(n) + "\n";
    n->sortAllChildren();
    for (auto& c : n->getChildren())
        dumpInto(c.get(), depth + 1, out);
}
// The tree under `root`, one node a line, children indented under their parent.
inline std::string dumpTree(Node* root) {
    std::string out;
    if (root) dumpInto(root, 0, out);
    return out.empty() ? "(no scene)\n" : out;
}

}  // namespace lodestar::test
