#include "driver/run.h"

int main(int argc, char** argv) {
    static const zefa::DialectDef dialect{zefa::Dialect::Std, nullptr};
    return zefa::zefa_main(dialect, argc, argv);
}
