#include "app/entry.h"

int main() {
    static int instance;
    return WinMain(&instance, nullptr, nullptr, 0);
}
