// Compiled as C++14, the C++ header stops with a message naming the standard it needs.
#include <veltron/recogniser.h>

int main() {
    return 0;
}
