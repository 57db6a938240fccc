#include "platform/storage/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace dive {
namespace {

std::string failure(const char* what, const std::filesystem::path& p, int err) {
    return std::string("cannot ") + what + " " + p.string() + ": " + std::strerror(err);
}

std::string temporaryPrefix(const std::filesystem::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

int fsync(int fd) {
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

std::filesystem::path atomicTemporaryPath(const std::filesystem::path& path, long pid) {
    return path.parent_path() / (temporaryPrefix(path) + std::to_string(pid));
}

std::optional<std::string> writeFileAtomically(const std::filesystem::path& path, std::string_view contents) {
    const auto tmp = atomicTemporaryPath(path, static_cast<long>(::getpid()));
    // Our own name, left over from a crash of a process with our pid, or planted: a fresh file either way, never
    // through a link, and never a wait on a named pipe.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return failure("create", tmp, errno);
    // Raw descriptor writes: nothing sits in a user-space buffer, so fsync covers every byte.
    if (!writeAll(fd, contents) || fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        return failure("write", tmp, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failure("write", tmp, err);
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return failure("replace", path, err);
    }
#if defined(__EMSCRIPTEN__)
    // A page's files live in memory: the page copies them into the browser's own storage.
    EM_ASM({
        if (Module['reefdiveFileStored']) Module['reefdiveFileStored']();
    });
#endif
    // The rename itself lives in the directory; without this a power cut may still bring back the old entry.
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return failure("open directory", dir, errno);
    const int rc = fsync(dfd);
    const int err = errno;
    ::close(dfd);
    // Some file systems cannot sync a directory at all (EINVAL); the file itself is already in place then.
    if (rc != 0 && err != EINVAL) return failure("sync directory", dir, err);
    return std::nullopt;
}

int removeStaleTemporaries(const std::filesystem::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code ec;
    const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    int removed = 0;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        char* stop = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &stop, 10);
        if (pid <= 0 || *stop != '\0' || pid == static_cast<long>(::getpid())) continue;
        // A live writer (another copy of the game) still owns its temporary.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code rmErr;
        if (std::filesystem::remove(it->path(), rmErr)) ++removed;
    }
    return removed;
}

}  // namespace dive
