/*
 * Tracks which data file is being read, so that record code can report problems and reach the
 * catalog through static calls. Contexts form a chain through previous_, and one static pointer
 * names the innermost. With no context, reports go to stderr and the catalog is null.
 */
#include "models/DataContext.h"

#include <charconv>
#include <cstdio>

namespace lodestar {

namespace {
DataContext*& currentContext() {
    static DataContext* current = nullptr;
    return current;
}
}  // namespace

DataContext::DataContext(std::string file, const DataCatalog* catalog, Sink sink)
    : previous_(currentContext()), file_(std::move(file)), catalog_(catalog), sink_(std::move(sink)) {
    currentContext() = this;
}

// Contexts must end in the reverse order of their creation, or the static pointer would be left on
// a destroyed one.
DataContext::~DataContext() {
    currentContext() = previous_;
}

void DataContext::report(std::string_view member, std::string_view message) {
    DataContext* context = currentContext();
    DataReport entry{context ? context->file_ : std::string("<data>"),
                     context ? context->record_ : std::string(), std::string(member), std::string(message)};
    if (context && context->sink_) {
        context->sink_(entry);
        return;
    }
    std::fprintf(stderr, "%s: record %s: %s: %s\n", entry.file.c_str(), entry.record.c_str(),
                 entry.member.c_str(), entry.message.c_str());
}

const DataCatalog* DataContext::catalog() {
    DataContext* context = currentContext();
    return context ? context->catalog_ : nullptr;
}

std::optional<int> parseDecimal(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that is not part of the number, so "12a" leaves ptr
    // short of end; a value too large for int sets ec instead.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace lodestar
