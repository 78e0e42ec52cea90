// limitedNew: a global operator new that refuses every block larger than QUORVEL_TEST_NEW_LIMIT bytes.
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

// A memory limit as `prlimit --as` sets one, for the sanitized builds: their allocator reserves
// more address space than such a limit allows, and aborts where it should throw. Blocks come from
// malloc, which the sanitizers still watch.

namespace {

std::size_t largestBlock() {
    static const std::size_t limit = [] {
        const char* const text = std::getenv("QUORVEL_TEST_NEW_LIMIT");
        return text != nullptr ? static_cast<std::size_t>(std::strtoull(text, nullptr, 10))
                               : std::numeric_limits<std::size_t>::max();
    }();
    return limit;
}

void* allocate(std::size_t size) noexcept {
    if (size > largestBlock()) {
        return nullptr;
    }
    return std::malloc(size != 0 ? size : 1);  // NOLINT(cppcoreguidelines-no-malloc): the allocator itself
}

void* allocateOrThrow(std::size_t size) {
    void* const block = allocate(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc,misc-new-delete-overloads): replacing the global forms
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t& /*tag*/) noexcept { std::free(block); }
// NOLINTEND(cppcoreguidelines-no-malloc,misc-new-delete-overloads)
