#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lodestar {

// The engine's file service: the read-only asset tree ("data/...") and the writable directory.
// Asset paths are relative to the asset root; nothing outside the root is ever read through here.
class FileUtils {
  public:
    static FileUtils& getInstance();

    // Reads --data DIR / --home DIR from the command line (removing them) and LODESTAR_DATA /
    // LODESTAR_HOME from the environment; the command line wins.
    void configure(int& argc, char** argv);

    // The asset root a user meant by `dir`: the folder holding data/, or data/ itself.
    static std::string assetRootNamed(const std::string& dir);
    // The asset root holds the "data/" tree. Default: the folder of the executable.
    void setAssetRoot(const std::string& dir);
    const std::string& getAssetRoot() const { return assetRoot_; }

    // The writable directory, created on first use. Default $XDG_DATA_HOME/lodestar, else
    // ~/.local/share/lodestar.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath();

    // Resolves an asset path ("data/config/role.dat") against the root; a path that leaves the
    // root ("../x", "/etc/passwd") is refused with an error.
    std::optional<std::string> fullPathForAsset(std::string_view path, std::string* error = nullptr) const;

    // Resolves `relative` beside the asset `referencingFile` (a map named "../maps/a.tmx" beside its
    // scene, a tileset beside its map) to an asset path relative to the root. A result outside the
    // root is refused with an error naming the referencing file.
    std::optional<std::string> resolveBeside(std::string_view referencingFile, std::string_view relative,
                                             std::string* error = nullptr) const;

    bool isAssetFile(std::string_view path) const;
    std::optional<std::string> readAsset(std::string_view path, std::string* error = nullptr) const;

    // Plain file helpers on absolute or working-directory paths.
    static std::optional<std::string> readFile(const std::string& path, std::string* error = nullptr);
    // Writes through a temporary file in the same folder, fsyncs it and renames it over `path`, so
    // a crash leaves either the old or the new contents.
    static bool writeFileAtomically(const std::string& path, std::string_view data,
                                    std::string* error = nullptr);
    // Makes `path` a hard link to the existing file `source`, replacing what was there in one
    // step; false (and nothing changed) where the file system cannot link the two.
    static bool linkFileAtomically(const std::string& source, const std::string& path);
    static bool createDirectories(const std::string& dir, std::string* error = nullptr);
    static std::string executableDir();

  private:
    FileUtils();
    std::string assetRoot_;
    std::string writablePath_;
    bool writableCreated_ = false;
};

// Normalises "a/./b/../c" to "a/c" without touching the file system. Leading ".." components that
// cannot be cancelled are kept, so callers can tell a path that climbs out.
std::string normalizePath(std::string_view path);

}  // namespace lodestar
