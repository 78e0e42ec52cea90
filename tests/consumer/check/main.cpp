// The program whose action files the build checks; it runs only to show that it was built.
#include <iostream>

int main() {
    std::cout << "built after its action files were checked\n";
    return 0;
}
