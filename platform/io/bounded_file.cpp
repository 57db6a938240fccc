/*
 * Reads a whole file into memory with a fixed upper bound and reports failure as a status and a
 * message instead of throwing for it. The path is opened once, and the type check, the size check
 * and the reading all use that descriptor, so replacing the path in between cannot swap the file.
 * The size is tested twice: as the system reports it, and again as the bytes arrive.
 */
#include "platform/io/bounded_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dive {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Closes the file on every return path. Copying is disabled because two owners would close the
// same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Starts from a fresh result, so a failure part way through returns no partial text. err stays 0
// when the refusal did not come from a system call.
BoundedRead failed(BoundedRead::Status status, std::string problem, int err = 0) {
    BoundedRead r;
    r.status = status;
    r.problem = std::move(problem);
    r.err = err;
    return r;
}

std::string tooLarge(size_t maxBytes) {
    return "is larger than the " + std::to_string(maxBytes) + " bytes it may hold";
}

}  // namespace

BoundedRead readBoundedFile(const std::filesystem::path& path, size_t maxBytes) {
    using Status = BoundedRead::Status;
    // O_NONBLOCK: opening a named pipe with no writer would otherwise wait for one forever.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        // Saved at once, since later library calls may change errno.
        const int err = errno;
        return failed(err == ENOENT ? Status::Missing : Status::Failed,
                      std::string("cannot open (") + std::strerror(err) + ")", err);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        const int err = errno;
        return failed(Status::Failed, std::string("cannot read (") + std::strerror(err) + ")", err);
    }
    if (!S_ISREG(st.st_mode))
        return failed(Status::NotRegular, std::string("is ") + kindOf(st.st_mode) + ", not a regular file");
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
        return failed(Status::TooLarge, tooLarge(maxBytes));

    BoundedRead r;
    r.text.reserve(static_cast<size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            return failed(Status::Failed, std::string("cannot read (") + std::strerror(err) + ")", err);
        }
        if (n == 0) break;
        // Sizes can lie (files that grow while we read, files of /proc): the bound holds on what is read.
        if (static_cast<size_t>(n) > maxBytes - r.text.size()) return failed(Status::TooLarge, tooLarge(maxBytes));
        // The text never grows past maxBytes, so the subtraction above cannot wrap. With a bound
        // of 20000, a first read of 16384 leaves room for 3616, and a following read of 5000 is
        // refused.
        r.text.append(buf, static_cast<size_t>(n));
    }
    r.status = Status::Ok;
    return r;
}

}  // namespace dive
