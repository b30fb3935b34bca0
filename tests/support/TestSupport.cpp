#include "support/TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace lodestar::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "lodestar-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string TempDir::write(std::string_view relative, std::string_view contents) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return p.string();
}

static std::string envOr(const char* name, const char* def) {
    const char* v = std::getenv(name);
    return v && *v ? v : def;
}

#ifndef LODESTAR_DEFAULT_SOURCE_DIR
#define LODESTAR_DEFAULT_SOURCE_DIR "."
#endif
#ifndef LODESTAR_DEFAULT_BUILD_DIR
#define LODESTAR_DEFAULT_BUILD_DIR "."
#endif

// The checkout and build tree the tests read: CTest names them; a test started by hand falls back
// to the ones it was configured with. Without its fixtures a test could only crash or fail for the
// wrong reason, so a missing tree ends the run with one message.
static std::string checkedDir(const char* variable, const char* fallback, const char* marker) {
    std::string dir = envOr(variable, fallback);
    std::error_code ec;
    if (!fs::exists(fs::path(dir) / marker, ec)) {
        std::fprintf(stderr, "%s: %s is not there (no %s); set %s to the right folder\n", variable,
                     dir.c_str(), marker, variable);
        std::exit(2);
    }
    return dir;
}

std::string sourceDir() {
    return checkedDir("LODESTAR_SOURCE_DIR", LODESTAR_DEFAULT_SOURCE_DIR, "tests/CMakeLists.txt");
}
std::string buildDir() {
    return checkedDir("LODESTAR_BUILD_DIR", LODESTAR_DEFAULT_BUILD_DIR, "CMakeCache.txt");
}

CommandRun runCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace lodestar::test
