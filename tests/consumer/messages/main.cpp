// The program whose action files' hints the build extracts; it runs only to show that it was built.
#include <iostream>

int main() {
    std::cout << "built after its hints were extracted\n";
    return 0;
}
