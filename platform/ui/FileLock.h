#pragma once
// An advisory lock on a file, held from tryLock until the object goes. The kernel releases it
// when the process ends in any way (killed included), so a lock file nobody holds is all that
// a process that ended leaves behind. Each lock belongs to its own opening of the file: two
// holders exclude each other in one process as in two.

#include <QString>
#include <memory>

class FileLock {
public:
    // Takes the lock of `path` without waiting (the file and its folder are made when missing);
    // nullptr when someone else holds it. A file that cannot be made or opened raises
    // EInOutError naming it.
    static std::unique_ptr<FileLock> tryLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};
