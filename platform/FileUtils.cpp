/*
 * Finds and reads files of the asset tree, and provides the writable directory and plain helpers
 * for reading, replacing and linking files. Asset paths are normalised as text, refused if they
 * climb out of the root, and only then joined to it; resolveBeside applies the same check but
 * returns a path still relative to the root. The two directories start with defaults from the
 * constructor, and configure overrides them from the environment and then the command line, so it
 * should run before paths are handed out.
 */
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace lodestar {

namespace fs = std::filesystem;

namespace {

std::string envOr(const char* name, const std::string& def) {
    // A variable that is set but empty counts as unset.
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : def;
}

std::string defaultWritablePath() {
    std::string xdg = envOr("XDG_DATA_HOME", "");
    if (!xdg.empty()) return xdg + "/lodestar";
    std::string home = envOr("HOME", "");
    // Without a home directory the path is relative, so it depends on the working directory.
    if (home.empty()) return ".lodestar";
    return home + "/.local/share/lodestar";
}

// Expects the output of normalizePath, where uncancelled \"..\" parts stand only at the front, so
// looking at the start is enough. A name such as \"..foo\" passes, since the test includes the
// slash.
bool escapesRoot(const std::string& normalized) {
    return normalized == ".." || normalized.rfind("../", 0) == 0 ||
           (!normalized.empty() && normalized[0] == '/');
}

}  // namespace

std::string normalizePath(std::string_view path) {
    bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    // The bound is <= so that an empty path and a trailing slash still end the loop cleanly; both
    // give an empty part, which is dropped.
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            // A \"..\" removes the part before it unless that is itself a kept \"..\". Thus
            // \"a/../../b\" becomes \"../b\", while \"/../b\" becomes \"/b\", because nothing lies
            // above the root of an absolute path.
            if (!parts.empty() && parts.back() != "..") {
                parts.pop_back();
            } else if (!absolute) {
                parts.emplace_back("..");
            }
        } else {
            parts.emplace_back(part);
        }
        i = j + 1;
    }
    std::string out = absolute ? "/" : "";
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    return out;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : assetRoot_(executableDir()), writablePath_(defaultWritablePath()) {}

void FileUtils::configure(int& argc, char** argv) {
    // The environment is applied first so that the options below override it. Each falls back to
    // the present value when unset.
    setAssetRoot(assetRootNamed(envOr("LODESTAR_DATA", assetRoot_)));
    setWritablePath(envOr("LODESTAR_HOME", writablePath_));
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option without a value after it is not consumed and stays in argv. Kept arguments
        // move down over the removed ones: \"game --data d x\" leaves \"game x\" with argc 2.
        if ((a == "--data" || a == "--home") && i + 1 < argc) {
            if (a == "--data")
                setAssetRoot(assetRootNamed(argv[++i]));
            else
                setWritablePath(argv[++i]);
            continue;
        }
        argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
}

std::string FileUtils::assetRootNamed(const std::string& dir) {
    // People name the data folder itself as often as the folder holding it; both mean one tree.
    std::error_code ec;
    const fs::path p(dir);
    // With \"/opt/game/data\" that holds config but no inner data folder, the result is
    // \"/opt/game\". If `dir` has its own data folder it is returned unchanged, even when it is
    // named data itself.
    if (!fs::is_directory(p / "data", ec) && p.filename() == "data" && fs::is_directory(p / "config", ec))
        return p.parent_path().string();
    return dir;
}

void FileUtils::setAssetRoot(const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(dir, ec);
    assetRoot_ = ec ? dir : p.lexically_normal().string();
    // Trailing slashes go because fullPathForAsset adds its own; the size test keeps a root of
    // \"/\" from becoming empty.
    while (assetRoot_.size() > 1 && assetRoot_.back() == '/')
        assetRoot_.pop_back();
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir;
    while (writablePath_.size() > 1 && writablePath_.back() == '/')
        writablePath_.pop_back();
    // A new directory has not been created yet, so the next getWritablePath must try again.
    writableCreated_ = false;
}

std::string FileUtils::getWritablePath() {
    // A failure is reported but the path is returned all the same, and the next call tries again
    // because the flag stays false. Callers must therefore expect their writes to fail.
    if (!writableCreated_) {
        std::string err;
        if (createDirectories(writablePath_, &err))
            writableCreated_ = true;
        else
            std::fprintf(stderr, "lodestar: cannot create the writable directory: %s\n", err.c_str());
    }
    return writablePath_;
}

std::optional<std::string> FileUtils::fullPathForAsset(std::string_view path, std::string* error) const {
    std::string n = normalizePath(path);
    // An empty result means the path names the root itself, as \"data/..\" does, and is refused as
    // well.
    if (n.empty() || escapesRoot(n)) {
        if (error) *error = "asset path \"" + std::string(path) + "\" leaves the asset root";
        return std::nullopt;
    }
    return assetRoot_ + "/" + n;
}

std::optional<std::string> FileUtils::resolveBeside(std::string_view referencingFile,
                                                    std::string_view relative, std::string* error) const {
    std::string base(referencingFile);
    size_t slash = base.rfind('/');
    std::string dir = slash == std::string::npos ? "" : base.substr(0, slash + 1);
    // The directory keeps its trailing slash, so \"data/scenes/a.dat\" with \"../maps/b.tmx\"
    // joins to \"data/scenes/../maps/b.tmx\" and becomes \"data/maps/b.tmx\". A leading slash is
    // kept rather than joined, so that the check below refuses it.
    std::string n = normalizePath(relative.size() && relative[0] == '/' ? std::string(relative)
                                                                        : dir + std::string(relative));
    if (n.empty() || escapesRoot(n)) {
        if (error)
            *error = std::string(referencingFile) + ": the path \"" + std::string(relative) +
                     "\" leaves the asset root";
        return std::nullopt;
    }
    return n;
}

bool FileUtils::isAssetFile(std::string_view path) const {
    auto full = fullPathForAsset(path);
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

std::optional<std::string> FileUtils::readAsset(std::string_view path, std::string* error) const {
    auto full = fullPathForAsset(path, error);
    if (!full) return std::nullopt;
    auto text = readFile(*full, error);
    // Only read failures get the prefix here; a refused path already carries its name in the
    // message.
    if (!text && error) *error = std::string(path) + ": " + *error;
    return text;
}

std::optional<std::string> FileUtils::readFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = std::string("cannot open: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream ss;
    // An empty file yields an empty string, not nullopt; callers must test the optional to tell it
    // from a failure.
    ss << in.rdbuf();
    if (in.bad()) {
        if (error) *error = "read error";
        return std::nullopt;
    }
    return ss.str();
}

bool FileUtils::linkFileAtomically(const std::string& source, const std::string& path) {
    std::string tmp = path + ".link." + std::to_string(::getpid());
    ::unlink(tmp.c_str());
    // link refuses an existing target, so the link is made under a temporary name, cleared of
    // leftovers first, and then renamed over `path`.
    if (::link(source.c_str(), tmp.c_str()) != 0) return false;
    const bool renamed = ::rename(tmp.c_str(), path.c_str()) == 0;
    // Renaming a link onto the file it already names does nothing and leaves the link behind.
    ::unlink(tmp.c_str());
    return renamed;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view data, std::string* error) {
    // Reads errno when called, which is why the error branches save it and restore it after their
    // cleanup calls.
    auto fail = [&](const std::string& what) {
        if (error) *error = path + ": " + what + ": " + std::strerror(errno);
        return false;
    };
    std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create temporary file");
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // write may take only part of the data, so the loop advances by what was written and
        // repeats a call interrupted by a signal.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = e;
            return fail("write failed");
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The contents are synced before the rename; the other way round, a crash could leave `path`
    // naming a file whose data never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return fail("sync failed");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return fail("rename failed");
    }
    // Make the rename itself durable.
    std::string dir = fs::path(path).parent_path().string();
    // Failures from here on are not reported, since the new file is already in place under its
    // name.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool FileUtils::createDirectories(const std::string& dir, std::string* error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // An error is ignored if the directory exists after all, for instance because another process
    // made it.
    if (ec && !fs::is_directory(dir)) {
        if (error) *error = dir + ": " + ec.message();
        return false;
    }
    return true;
}

std::string FileUtils::executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the working directory stands in for the executable's folder.
    if (ec) return fs::current_path(ec).string();
    return exe.parent_path().string();
}

}  // namespace lodestar
