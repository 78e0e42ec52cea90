// DescriptorInput: an input stream over a file descriptor whose failing read is no end of file.
#include "check/DescriptorInput.h"

#include <unistd.h>

#include <cerrno>
#include <ios>

namespace quorvel::check {

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count > 0) {
            setg(buffer.data(), buffer.data(), buffer.data() + count);
            // Through to_int_type, so that a byte 0xFF is a character and not the end.
            return traits_type::to_int_type(buffer[0]);
        }
        if (count == 0) {
            return traits_type::eof();
        }
        if (errno != EINTR) {
            throw std::ios_base::failure("read error on a file descriptor");
        }
    }
}

}  // namespace quorvel::check
