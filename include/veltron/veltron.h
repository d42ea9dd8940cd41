/* The C interface of the Вельтрон phrase recogniser, for C programs and for other languages
   through their foreign function interfaces (Python ctypes, C# P/Invoke).

   All text is UTF-8 and zero-terminated. Every string that a function returns is the caller's and
   must be given back to veltron_free_string. No function lets an error escape as anything but its
   result, and a NULL argument never crashes: it gives the error result described below.

   A recogniser never changes after veltron_open, so any number of threads may call
   veltron_recognise_json on the same one at once; veltron_close must come after all of them. */
#ifndef VELTRON_VELTRON_H
#define VELTRON_VELTRON_H

#include "veltron/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* An opaque handle: made by veltron_open, freed by veltron_close. */
typedef struct veltron_recogniser veltron_recogniser; /* NOLINT(modernize-use-using): this header is C */

/* Loads a template file and, unless dictionary_path is NULL, a dictionary file. On failure
   (a NULL templates_path, a file that cannot be read or is damaged, no memory) returns NULL and,
   when error is not NULL, sets *error to the message, to be freed with veltron_free_string. On
   success *error, if given, is set to NULL. */
VELTRON_API veltron_recogniser* veltron_open(const char* templates_path, const char* dictionary_path, char** error);

/* Recognises one phrase. Returns the JSON object that `veltron-cli check --json` prints for that
   phrase checked alone, without the line end, with the fields "phrase", "outcome", "parameters",
   "template" (a number, or null unless the outcome is "recognised"), "objects" and "report" (the
   report's lines). For a phrase
   that is not UTF-8 or holds a character outside the code page, and for a NULL recogniser or
   phrase, it is an object with "outcome":"error" and a "message". Returns NULL only when there is
   no memory for the result. Free the result with veltron_free_string. */
VELTRON_API char* veltron_recognise_json(const veltron_recogniser* r, const char* phrase_utf8);

/* Frees a string returned by this library; NULL is allowed. */
VELTRON_API void veltron_free_string(char* s);

/* Frees a recogniser; NULL is allowed. */
VELTRON_API void veltron_close(veltron_recogniser* r);

#ifdef __cplusplus
}
#endif

#endif
