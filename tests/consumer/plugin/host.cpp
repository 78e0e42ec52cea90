// The host: loads the plugin file given as its argument with dlopen and runs its entry point;
// exits with 0 when the plugin reports no failure.
#include <dlfcn.h>

#include <iostream>
#include <memory>

namespace {

struct Unload {
    void operator()(void* handle) const { dlclose(handle); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: host <plugin file>\n";
        return 2;
    }
    const std::unique_ptr<void, Unload> plugin(dlopen(argv[1], RTLD_NOW | RTLD_LOCAL));
    if (!plugin) {
        std::cerr << "host: " << dlerror() << '\n';
        return 1;
    }
    void* entry = dlsym(plugin.get(), "switchboardRun");
    if (entry == nullptr) {
        std::cerr << "host: " << dlerror() << '\n';
        return 1;
    }
    // dlsym hands out every symbol as void*; POSIX guarantees the cast back to its function type.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    const auto run = reinterpret_cast<int (*)()>(entry);
    const int failures = run();
    std::cout << "host: switchboard reported " << failures << " failures\n";
    return failures == 0 ? 0 : 1;
}
