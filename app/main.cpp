// Entry point of the tax-preparation program. Until the main window exists
// it announces itself and exits.
#include <cstdio>

int main()
{
    std::printf("Quillon 1995 personal tax preparation, version %s\n", QUILLON_VERSION);
    return 0;
}
