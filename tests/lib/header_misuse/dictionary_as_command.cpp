// Two paths in braces no longer make a recogniser, so a dictionary cannot become a second command;
// with MEANT the same vocabulary named by what each file is compiles.
#include <veltron/recogniser.h>

int main() {
#ifdef MEANT
    const veltron::TRecogniser r = veltron::TRecogniser::FromFiles({"взять.tem"}, "game.dic");
#else
    const veltron::TRecogniser r{"взять.tem", "game.dic"};
#endif
    return r.CommandCount() == 0 ? 1 : 0;
}
