// The compressed case-form table, built into the program: its pages are read from the executable
// only when the table is first used. The forms made with it by default are here too, so that a
// build without the table (the web package's) links the rest of the layer.
#include "morphology/case_forms.h"
#include "morphology/forms_table.h"
#include "morphology/verb_forms.h"

#ifndef VELTRON_MORPHOLOGY_TABLE
#error "VELTRON_MORPHOLOGY_TABLE must name the compressed table"
#endif

// The read-only data section is named as the target's object format names it: .rodata in ELF,
// .rdata in PE/COFF (mingw), whose assembler also has no section stack to return with .previous.
#if defined(_WIN32)
#define VELTRON_TABLE_SECTION ".section .rdata,\"dr\"\n"
#define VELTRON_TABLE_SECTION_END ".text\n"
#else
#define VELTRON_TABLE_SECTION ".section .rodata\n"
#define VELTRON_TABLE_SECTION_END ".previous\n"
#endif

// NOLINTBEGIN(hicpp-no-assembler)
__asm__(VELTRON_TABLE_SECTION ".balign 16\n"
                              "veltron_morphology_table_begin:\n"
                              ".incbin \"" VELTRON_MORPHOLOGY_TABLE "\"\n"
                              "veltron_morphology_table_end:\n" VELTRON_TABLE_SECTION_END);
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

TFormsResult FormsFromNominative(std::string_view text, const TFormsOptions& options) {
    return FormsFromNominative(TFormsTable::BuiltIn(), text, options);
}

TVerbResult VerbForms(std::string_view infinitive, const TVerbOptions& options) {
    return VerbForms(TFormsTable::BuiltIn(), infinitive, options);
}

} // namespace veltron::morphology
