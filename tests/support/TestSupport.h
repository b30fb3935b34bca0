#pragma once

#include <string>
#include <string_view>

namespace lodestar::test {

// A fresh directory removed again when the test ends.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Writes a file below the directory, creating its folders.
    std::string write(std::string_view relative, std::string_view contents) const;

  private:
    std::string path_;
};

// The repository checkout and the build tree (CTest passes both).
std::string sourceDir();
std::string buildDir();

// What a shell command printed on its standard output, and its exit status (-1 when it could not
// start or did not exit by itself).
struct CommandRun {
    int status = -1;
    std::string out;
};
CommandRun runCommand(const std::string& command);

}  // namespace lodestar::test
