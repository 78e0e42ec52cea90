// Blocks: lines gathered and written to a stream in blocks.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

namespace quorvel::check {

/// Lines gathered and written to a stream (not owned) in blocks of about 64 KiB, each block at
/// once and flushed, and what is left when this goes: for many lines with nothing else written
/// to the stream meanwhile, which would otherwise take a write or a stream insertion each.
class Blocks {
public:
    explicit Blocks(std::ostream& stream) : os(stream) {}
    Blocks(const Blocks&) = delete;
    Blocks& operator=(const Blocks&) = delete;
    Blocks(Blocks&&) = delete;
    Blocks& operator=(Blocks&&) = delete;
    ~Blocks() { write(); }

    /// The block being gathered, to append a line to; lineDone() after each line.
    std::string& text() { return block; }

    /// Appends the line and a line feed.
    void line(const std::string& text) {
        block += text;
        block += '\n';
        lineDone();
    }

    /// A line has been appended: the block goes out once it is large.
    void lineDone() {
        if (block.size() >= kBlock) {
            write();
        }
    }

private:
    void write() {
        if (!block.empty()) {
            os.write(block.data(), static_cast<std::streamsize>(block.size()));
            os.flush();
            block.clear();
        }
    }

    static constexpr std::size_t kBlock = 1 << 16;
    std::ostream& os;
    std::string block;
};

}  // namespace quorvel::check
