// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SoundFiles.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <streambuf>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marquelle::platform {
namespace {

// A stream over the descriptor that was checked, so that the file judged is the file read.
class DescriptorBuffer final : public std::streambuf {
  public:
    // size is the file's size from fstat when it was checked; reads stop there even if the file
    // grows later.
    DescriptorBuffer(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}

  protected:
    // Called when the get area is used up. It moves position_ past the block just consumed, then
    // preads up to 8192 bytes at that offset and retries on EINTR. pread leaves the descriptor's
    // own offset alone, so position_ alone decides where reading resumes; after one full block,
    // position_ goes from 0 to 8192.
    int_type underflow() override {
        if (gptr() < egptr()) {
            return traits_type::to_int_type(*gptr());
        }
        // egptr() - eback() is the length of the previous block, or zero after a seek has emptied
        // the get area, so position_ becomes the file offset of the byte now wanted.
        position_ += static_cast<std::uint64_t>(egptr() - eback());
        ssize_t got = 0;
        if (position_ < size_) {
            do {
                got = ::pread(descriptor_, buffer_.data(), buffer_.size(),
                              static_cast<off_t>(position_));
            } while (got < 0 && errno == EINTR);
        }
        // On an error or at the end, an empty get area is left, so a later underflow tries the
        // same position again.
        if (got <= 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data());
            return traits_type::eof();
        }
        setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
        return traits_type::to_int_type(*gptr());
    }
    // The current position is the buffer's file offset plus how far the reader has got into it;
    // end-relative seeks count from the fstat size, so seekg(0, end) gives the size as it was at
    // the check.
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction,
                     std::ios_base::openmode) override {
        const auto here =
            static_cast<off_type>(position_ + static_cast<std::uint64_t>(gptr() - eback()));
        const off_type base = direction == std::ios_base::beg   ? 0
                              : direction == std::ios_base::cur ? here
                                                                : static_cast<off_type>(size_);
        return seekpos(base + offset, std::ios_base::in);
    }
    // A target past size_ is accepted; underflow then reads nothing and reports eof. Emptying the
    // get area makes the next read fetch from the new position.
    pos_type seekpos(pos_type to, std::ios_base::openmode) override {
        if (to < 0) {
            return pos_type(off_type(-1));
        }
        position_ = static_cast<std::uint64_t>(static_cast<off_type>(to));
        setg(buffer_.data(), buffer_.data(), buffer_.data());
        return to;
    }

  private:
    int descriptor_;
    std::uint64_t size_;
    std::uint64_t position_ = 0; // of the buffer's first byte
    std::array<char, 8192> buffer_{};
};

// Closes the descriptor when it goes out of scope; the negative value from a failed open is kept
// but not closed. Copying is deleted, so the descriptor is closed only once.
class Descriptor {
  public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return descriptor_; }

  private:
    int descriptor_;
};

} // namespace

// Opens the path once, checks the open descriptor and reads through that same descriptor, so the
// file judged is the file read. The result has a problem text in every case except a playable wave
// or a MIDI file whose length was found.
SoundFileVerdict judgeSoundFile(const std::string& path) {
    SoundFileVerdict verdict;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may never come.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    // errno comes from whichever of open or fstat failed, and strerror reads it before any other
    // call can change it.
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
        verdict.problem = "cannot open " + path + ": " + std::strerror(errno);
        return verdict;
    }
    // A directory can be opened read-only, so it is refused here with the same wording that open
    // would give for EISDIR.
    if (S_ISDIR(status.st_mode)) {
        verdict.problem = "cannot open " + path + ": " + std::strerror(EISDIR);
        return verdict;
    }
    // FIFOs, devices and sockets are refused after the nonblocking open, before anything is read
    // from them.
    if (!S_ISREG(status.st_mode)) {
        verdict.problem = "cannot open " + path + ": not a regular file";
        return verdict;
    }
    DescriptorBuffer buffer(file.get(), static_cast<std::uint64_t>(status.st_size));
    std::istream in(&buffer);
    verdict.kind = soundFileKind(in);
    // soundFileKind may leave the stream at eof or failed; clearing before the rewind lets the
    // next reader start at byte 0.
    in.clear();
    in.seekg(0);
    switch (verdict.kind) {
    case SoundFileKind::Other:
        verdict.problem = "neither a wave nor a MIDI file";
        return verdict;
    case SoundFileKind::Wave:
        verdict.problem = waveFormatProblem(in);
        if (!verdict.problem.empty()) {
            return verdict;
        }
        // waveFormatProblem walked the chunks and left the stream wherever that walk ended, so the
        // length reader needs the same rewind.
        in.clear();
        in.seekg(0);
        verdict.lengthMmtime = waveLengthMmtime(in);
        break;
    case SoundFileKind::Midi:
        verdict.lengthMmtime = midiLengthMmtime(in);
        break;
    }
    // A header that passes but gives no length, such as a compressed wave with no fact chunk, is
    // still reported as damaged.
    if (!verdict.lengthMmtime) {
        verdict.problem =
            verdict.kind == SoundFileKind::Wave ? "a damaged wave file" : "a damaged MIDI file";
    }
    return verdict;
}

} // namespace marquelle::platform
