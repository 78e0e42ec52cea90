// DescriptorInput: an input stream over a file descriptor whose failing read is no end of file.
#pragma once

#include <array>
#include <istream>
#include <streambuf>

namespace quorvel::check {

/// Reads a file descriptor it does not own with read(2). A read that fails throws from
/// underflow, which the stream reading it turns into badbit; only a read of no bytes is the end.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int fileDescriptor) : descriptor(fileDescriptor) {}

protected:
    int_type underflow() override;

private:
    int descriptor;
    std::array<char, 16384> buffer{};
};

/// An input stream over a file descriptor (standard input by default), read through a
/// DescriptorBuffer.
class DescriptorInput : public std::istream {
public:
    explicit DescriptorInput(int fileDescriptor = 0) : std::istream(nullptr), buffer(fileDescriptor) { rdbuf(&buffer); }

private:
    DescriptorBuffer buffer;
};

}  // namespace quorvel::check
