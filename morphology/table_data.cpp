// The compressed case-form table, built into the program: its pages are read from the executable
// only when the table is first used.
#include "morphology/forms_table.h"

#ifndef VELTRON_MORPHOLOGY_TABLE
#error "VELTRON_MORPHOLOGY_TABLE must name the compressed table"
#endif

// NOLINTBEGIN(hicpp-no-assembler)
__asm__(".section .rodata\n"
        ".balign 16\n"
        "veltron_morphology_table_begin:\n"
        ".incbin \"" VELTRON_MORPHOLOGY_TABLE "\"\n"
        "veltron_morphology_table_end:\n"
        ".previous\n");
// NOLINTEND(hicpp-no-assembler)

extern "C" const unsigned char veltron_morphology_table_begin[];
extern "C" const unsigned char veltron_morphology_table_end[];

namespace veltron::morphology {

std::span<const unsigned char> TFormsTable::BuiltInCompressed() noexcept {
    return {veltron_morphology_table_begin, veltron_morphology_table_end};
}

const TFormsTable& TFormsTable::BuiltIn() {
    static const TFormsTable table = FromCompressed(BuiltInCompressed());
    return table;
}

} // namespace veltron::morphology
