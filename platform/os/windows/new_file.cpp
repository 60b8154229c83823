/*
 * Writes an output file under a temporary name beside its target and moves it over the target only
 * on commit, so a write that fails or is dropped leaves the old target as it was. A successful
 * create must come first, then write and writeAt fill the temporary, and commit or discard ends
 * it. The calls share two marks: handle_ is -1 while nothing is open, and a non-empty temporary_
 * names a file that discard still has to delete.
 */
#include "platform/os/new_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/os/os.h"
#include "platform/os/windows/windows_error.h"

namespace zarkon::os {
namespace {

HANDLE handleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// WriteFile takes at most a DWORD at a time.
bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes, std::uint64_t* offset,
              std::error_code& error) {
    // A write may take fewer bytes than asked, so the loop goes on from what was taken; empty
    // input succeeds without a call.
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD wrote = 0;
        OVERLAPPED at{};
        if (offset != nullptr) {
            // The 64-bit position is split in two halves: 0x100000010 gives OffsetHigh 1 and
            // Offset 0x10.
            const std::uint64_t where = *offset + done;
            at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
            at.OffsetHigh = static_cast<DWORD>(where >> 32);
        }
        if (!::WriteFile(file, bytes.data() + done, want, &wrote, offset ? &at : nullptr) ||
            wrote == 0) {
            error = lastWindowsError();
            return false;
        }
        done += wrote;
    }
    return true;
}

}  // namespace

std::string unfitForOutput(const std::filesystem::path& path) {
    if (isDeviceName(path)) return "names a device, not a file to write";
    switch (entryKind(path)) {
        case EntryKind::directory:
            return "is a directory, not a file to write";
        case EntryKind::other:
            return "is a device, not a file to write";
        default:
            return {};
    }
}

bool NewFile::create(const std::filesystem::path& path, std::string& why) {
    // A file still open from an earlier create is closed and deleted first.
    discard();
    why = unfitForOutput(path);
    if (!why.empty()) return false;
    for (int tries = 0; tries < kNewFileTries; ++tries) {
        const std::filesystem::path temporary = temporaryBeside(path);
        // CREATE_NEW: nothing already under the name, a link among them, is
        // taken over or written through.
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            path_ = path;
            temporary_ = temporary;
            handle_ = reinterpret_cast<std::intptr_t>(file);
            return true;
        }
        const DWORD code = ::GetLastError();
        // Only a name already taken is worth another try; any other error would meet the next name
        // too.
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) {
            const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
            why = "cannot be written: " + windowsError(code).message() + " (making a new file in " +
                  dir.string() + ")";
            return false;
        }
    }
    why = "cannot be written: every new name tried beside it was taken";
    return false;
}

bool NewFile::write(std::span<const std::uint8_t> bytes, std::error_code& error) {
    return writeAll(handleOf(handle_), bytes, nullptr, error);
}

bool NewFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes,
                      std::error_code& error) {
    // A write at an offset moves the file's own position too: put it back at the end.
    if (!writeAll(handleOf(handle_), bytes, &offset, error)) return false;
    // Without this, the next plain write would go on right after the patched bytes and overwrite
    // what follows them.
    LARGE_INTEGER none{};
    if (!::SetFilePointerEx(handleOf(handle_), none, nullptr, FILE_END)) {
        error = lastWindowsError();
        return false;
    }
    return true;
}

bool NewFile::closeHandle() {
    if (handle_ == -1) return true;
    const HANDLE file = handleOf(handle_);
    // Cleared before closing, so a failed close is not tried again on the same handle.
    handle_ = -1;
    return ::CloseHandle(file) != 0;
}

bool NewFile::commit(std::string& why) {
    if (handle_ == -1) {
        why = "was not written";
        return false;
    }
    // The handle shares nothing, so the rename would be refused while it is open.
    if (!::FlushFileBuffers(handleOf(handle_)) || !closeHandle()) {
        why = "cannot be written: " + lastWindowsError().message();
        discard();
        return false;
    }
    std::error_code error;
    if (!replaceFile(temporary_, path_, error)) {
        why = "cannot be replaced: " + error.message() + "; what was written is kept as " +
              temporary_.string();
        // Forgotten, not deleted: a later discard must leave the file the message points to.
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    return true;
}

void NewFile::discard() {
    closeHandle();
    if (!temporary_.empty()) ::DeleteFileW(temporary_.c_str());
    temporary_.clear();
}

}  // namespace zarkon::os
