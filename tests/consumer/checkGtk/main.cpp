// The program whose GtkBuilder menus and action files the build checks; it runs only to show that
// it was built.
#include <iostream>

int main() {
    std::cout << "built after its menus' actions were checked\n";
    return 0;
}
