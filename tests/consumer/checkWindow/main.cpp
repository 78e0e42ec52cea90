// The program whose main window's form and action files the build checks; it runs only to show
// that it was built.
#include <iostream>

int main() {
    std::cout << "built after its main window's actions were checked\n";
    return 0;
}
