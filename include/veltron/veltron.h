/* The C interface of the Вельтрон phrase recogniser, version 1, for C programs (C99 and later) and
   for other languages through their foreign function interfaces (Python ctypes, C# P/Invoke).

   A vocabulary is one dictionary file (*.dic) and one or more template files (*.tem), each template
   file one command: its verb forms are the command's verbs, its templates the command's shapes.
   A phrase is recognised by the commands whose verb forms hold its verb, in the order given.

   All text is UTF-8 and zero-terminated. Object numbers are positions in the dictionary, from 0;
   template numbers are positions in their command's template file, from 0; commands are numbered
   in the order in which they were given, from 0.

   Ownership: a string that a recogniser or a result hands out (a const char*) belongs to it and
   lives as long as it does. A string returned as char* (an open's error message, a JSON result, a
   phrase's problem) is the caller's, to be given back to veltron_free_string.

   Errors: no function lets an error escape as anything but its result, and a NULL argument never
   crashes: it gives VELTRON_ERROR_ARGUMENT, or the result described at the function.

   Threads: a recogniser never changes after it is opened, so any number of threads may recognise
   on the same one at once; veltron_close must come after all of them. A result belongs to the
   thread that holds it.

   Compatibility: within major version 1 every name, value, structure layout and meaning declared
   here stays as it is, and programs built against an earlier 1.x release run unchanged against a
   later one (the library's SONAME is libveltron.so.1). A later 1.x may add functions, flags, and
   new fields at the end of the JSON results; it never adds a status or an outcome, since a program
   built today switches over those. Everything that breaks this promise raises the major version. */
#ifndef VELTRON_VELTRON_H
#define VELTRON_VELTRON_H

#include "veltron/export.h"

#include <stddef.h> /* NOLINT(modernize-deprecated-headers): this header is C */

#define VELTRON_VERSION_MAJOR 1
#define VELTRON_VERSION_MINOR 1
#define VELTRON_VERSION_PATCH 0
/* 10000 × major + 100 × minor + patch: 10100 for 1.1.0, for a test such as #if VELTRON_VERSION_NUMBER >= 10100. */
#define VELTRON_VERSION_NUMBER (VELTRON_VERSION_MAJOR * 10000 + VELTRON_VERSION_MINOR * 100 + VELTRON_VERSION_PATCH)

/* The number that a function of 1.1 and later returns for "none" or "no such one". */
#define VELTRON_NONE ((size_t)-1)

#ifdef __cplusplus
extern "C" {
#endif

/* NOLINTBEGIN(modernize-use-using): this header is C */

/* The version of the library that is running, "1.1.0": the same as VELTRON_VERSION_* of the
   header it was built from, which may be older than the library. */
VELTRON_API const char* veltron_version(void);
/* The same as a number, 10000 × major + 100 × minor + patch (10100), to compare with
   VELTRON_VERSION_NUMBER. Since 1.1. */
VELTRON_API unsigned long veltron_version_number(void);

typedef enum veltron_status {
    VELTRON_OK = 0,
    VELTRON_ERROR_ARGUMENT = 1, /* a NULL where a value is needed, no template file */
    VELTRON_ERROR_NO_MEMORY = 2,
    VELTRON_ERROR_FILE = 3,    /* a file that cannot be opened or read */
    VELTRON_ERROR_DAMAGED = 4, /* not a valid .tem or .dic */
    VELTRON_ERROR_PHRASE = 5   /* not UTF-8, a character outside the code page, over 64 MiB */
} veltron_status;

/* How a recognition ended; the report's last line (before its footer) tells the same. */
typedef enum veltron_outcome {
    VELTRON_RECOGNISED = 0,          /* a template consumed the whole phrase */
    VELTRON_NOT_RECOGNISED = 1,      /* every template of the command failed */
    VELTRON_UNKNOWN_VERB = 2,        /* the phrase's first word is no command's verb form */
    VELTRON_UNKNOWN_WORD = 3,        /* an object element's word is not in the dictionary */
    VELTRON_INVALID_COMBINATION = 4, /* the qualifying word of one object before the main word of another */
    VELTRON_NO_VERB_IN_PHRASE = 5,   /* the phrase is empty or only spaces */
    VELTRON_NO_VERBS = 6,            /* no command has a verb form */
    VELTRON_NO_TEMPLATES = 7         /* the command has no templates */
} veltron_outcome;

/* One file's content in memory: its name (for a template file, the command's name; the name of
   every error message), its bytes and their number. bytes may be NULL when size is 0. */
typedef struct veltron_file {
    const char* name;
    const void* bytes;
    size_t size;
} veltron_file;

/* "ok", "argument", "no-memory", "file", "damaged", "phrase": a status by name, for messages and
   for bindings; NULL for a value that is no status. Since 1.1. */
VELTRON_API const char* veltron_status_name(veltron_status status);

/* Opaque handles: a recogniser, made by an open and freed by veltron_close; a result, made by
   veltron_recognise and freed by veltron_result_free. */
typedef struct veltron_recogniser veltron_recogniser;
typedef struct veltron_result veltron_result;

/* NOLINTEND(modernize-use-using) */

/* Loads the template files (each one command, named by its file name without folders and ".tem")
   and, unless dictionary_path is NULL, the dictionary file; the dictionary and its look-up indexes
   are loaded once and shared by all commands. On VELTRON_OK *out is the recogniser; otherwise
   *out is NULL and, when error is not NULL, *error is the message (the window program's, naming
   the file; NULL when there was no memory for it), else NULL. */
VELTRON_API veltron_status veltron_open_files(const char* const* template_paths, size_t template_count,
                                              const char* dictionary_path, veltron_recogniser** out, char** error);

/* Build every look-up table of the vocabulary during the open, for a program that wants no pause
   at a later phrase. Without it a table is built when a phrase first needs it. */
#define VELTRON_OPEN_PREPARE 1u

/* The same as veltron_open_files, where each path may also be a folder, which stands for every
   "*.tem" file directly in it in byte order of the names (not "._x.tem" and other names starting
   with "."), as veltron-cli's --templates takes them; flags 0 or VELTRON_OPEN_PREPARE. A folder
   that cannot be read or holds no template file is VELTRON_ERROR_FILE. Since 1.1. */
VELTRON_API veltron_status veltron_open_paths(const char* const* paths, size_t path_count, const char* dictionary_path,
                                              unsigned flags, veltron_recogniser** out, char** error);
/* The commands of one folder, as veltron_open_paths of that folder alone; a path that is no folder
   is VELTRON_ERROR_FILE. Since 1.1. */
VELTRON_API veltron_status veltron_open_folder(const char* folder_path, const char* dictionary_path,
                                               veltron_recogniser** out, char** error);

/* Every refusal of an open sets *error (unless error is NULL) to a Russian message, NULL only when
   there was no memory for it: a NULL argument names the argument, a file names its path and why.
   A command's name (veltron_command_name) is UTF-8 even when its file name is not: every byte that
   breaks the encoding is written \xNN, as veltron-cli writes it. */

/* The same from files already in memory; dictionary may be NULL. The recogniser keeps its own copy
   of every byte, so the caller may free its buffers as soon as this returns. A command's name is
   its veltron_file.name, as given. */
VELTRON_API veltron_status veltron_open_memory(const veltron_file* templates, size_t template_count,
                                               const veltron_file* dictionary, veltron_recogniser** out, char** error);

/* The recogniser's commands, in the order given, and their names (NULL beyond the last), verb
   forms and templates (0 beyond the last); its dictionary's objects. A NULL recogniser has none. */
VELTRON_API size_t veltron_command_count(const veltron_recogniser* r);
VELTRON_API const char* veltron_command_name(const veltron_recogniser* r, size_t command);
VELTRON_API size_t veltron_command_verb_count(const veltron_recogniser* r, size_t command);
VELTRON_API size_t veltron_command_template_count(const veltron_recogniser* r, size_t command);
VELTRON_API size_t veltron_object_count(const veltron_recogniser* r);

/* Reading the vocabulary back (since 1.1). Every text is UTF-8 and belongs to the recogniser. */
/* The command's verb form i as its file holds it; NULL for no such command or verb form. */
VELTRON_API const char* veltron_command_verb(const veltron_recogniser* r, size_t command, size_t i);
/* The elements of a command's template; 0 for no such command or template. */
VELTRON_API size_t veltron_command_template_element_count(const veltron_recogniser* r, size_t command,
                                                          size_t template_index);
/* An element's code: VELTRON_ELEMENT_OBJECT (its param is a case code, "ВП") or
   VELTRON_ELEMENT_CONSTANT (its param is the word itself); another byte as a file holds it; -1 for
   no such element. */
#define VELTRON_ELEMENT_OBJECT 0
#define VELTRON_ELEMENT_CONSTANT 1
VELTRON_API int veltron_command_template_element_code(const veltron_recogniser* r, size_t command,
                                                      size_t template_index, size_t element);
/* The element's param; NULL for no such element. */
VELTRON_API const char* veltron_command_template_element_param(const veltron_recogniser* r, size_t command,
                                                               size_t template_index, size_t element);
/* The template's auxiliary text, "" when it has none; NULL for no such template. */
VELTRON_API const char* veltron_command_template_aux(const veltron_recogniser* r, size_t command,
                                                     size_t template_index);
/* Object i's name as the results give it ("names"): its nominative, the qualifying word, a space,
   the main word; NULL beyond the last object. */
VELTRON_API const char* veltron_object_name(const veltron_recogniser* r, size_t i);
/* Object i in case case_index (0 nominative, 1 genitive, 2 dative, 3 accusative, 4 instrumental,
   5 prepositional: "ИП" to "ПП"), as a player would type it: the qualifying form, a space, the
   main form ("медную лампу"); just the main form for an object without a qualifying word. NULL
   beyond the last object or case. The texts are made when first asked for and kept until
   veltron_close. */
VELTRON_API const char* veltron_object_form(const veltron_recogniser* r, size_t i, size_t case_index);

/* Builds every look-up table that the commands need now, and what the first word found in no object
   would wait for (the tables of the other cases, the near forms), as VELTRON_OPEN_PREPARE does at the
   open; on a million objects about half a second and 5 times the file's size in memory. Safe while other
   threads recognise on r. VELTRON_ERROR_NO_MEMORY when there was no room. Since 1.1. */
VELTRON_API veltron_status veltron_prepare(const veltron_recogniser* r);

/* Ask for the report's lines in the result; without it none are built, which is much cheaper. */
#define VELTRON_WITH_REPORT 1u
/* Read the phrase as players type it: a tab or a no-break space (U+00A0) separates words as a space
   does, and the marks . , ! ? ; : and the quotes « » " ' are dropped at the start and the end of
   every word, so that «Взять «ключ»!» reads as «взять ключ». Marks inside a word stay. Without it
   only the space separates words and every other character belongs to its word, as in the window's
   check. (1.1) */
#define VELTRON_LENIENT 2u

/* Recognises one phrase as typed: runs of spaces collapsed, capitals lowered, as the window's check
   does. A line end at the end of the phrase (any run of \r and \n, as a line read or pasted
   brings) is dropped first, with or without VELTRON_LENIENT. On VELTRON_OK *out is the result, to be freed with
   veltron_result_free; otherwise *out stays NULL. VELTRON_ERROR_PHRASE for a phrase that is not UTF-8, holds a
   character outside the Windows-1251 code page or is longer than 64 MiB (veltron_phrase_problem says which). */
VELTRON_API veltron_status veltron_recognise(const veltron_recogniser* r, const char* phrase_utf8, unsigned flags,
                                             veltron_result** out);
/* The same for a phrase of size bytes, which need not be zero-terminated. */
VELTRON_API veltron_status veltron_recognise_n(const veltron_recogniser* r, const char* phrase_utf8, size_t size,
                                               unsigned flags, veltron_result** out);

/* The same with only the scope_count objects listed at scope at hand: the others do not exist for
   this phrase (their numbers stay as they are), and the report, when asked for, is the analysis on
   that dictionary. The numbers must be in ascending order (repeats allowed; numbers beyond the
   dictionary count for nothing): a list out of order may make listed objects be taken as absent.
   A NULL scope is the whole dictionary; a scope_count of 0 with a scope is none of it. The list is
   only read during the call. (1.1) */
VELTRON_API veltron_status veltron_recognise_scope(const veltron_recogniser* r, const char* phrase_utf8, size_t size,
                                                   const size_t* scope, size_t scope_count, unsigned flags,
                                                   veltron_result** out);

/* Why veltron_recognise refuses the phrase of size bytes with VELTRON_ERROR_PHRASE, in the words
   of veltron-cli (`the character U+4E2D "中" is outside the Windows-1251 code page`); NULL when it
   does not refuse it, or when there is no memory. Free it with veltron_free_string. */
VELTRON_API char* veltron_phrase_problem(const char* phrase_utf8, size_t size);

/* A result's accessors. A NULL result gives VELTRON_NO_VERBS, -1, NULL or 0; an index beyond the
   last gives 0, -1 or NULL. A result's texts (names, words, report lines) are written out in UTF-8
   when the first of them is read; that read gives NULL in the rare case that there is no memory
   for them. */
VELTRON_API veltron_outcome veltron_result_outcome(const veltron_result* result);
/* The command that analysed the phrase; -1 when no command held the verb (or none was reached). */
VELTRON_API long veltron_result_command(const veltron_result* result);
/* The verb form as listed in that command's verb forms (the first equal to the typed verb) and its
   index there; NULL and -1 when no verb form matched. */
VELTRON_API const char* veltron_result_verb(const veltron_result* result);
VELTRON_API long veltron_result_verb_index(const veltron_result* result);
/* The number of the template that consumed the phrase; -1 unless recognised. */
VELTRON_API long veltron_result_template(const veltron_result* result);
/* The objects of that template's object elements, in element order, and each one's name: its
   nominative as the author wrote it (qualifying word, a space, main word). None unless recognised. */
VELTRON_API size_t veltron_result_object_count(const veltron_result* result);
VELTRON_API size_t veltron_result_object(const veltron_result* result, size_t i);
/* Object i of the result into *object: VELTRON_OK; VELTRON_ERROR_ARGUMENT for a NULL result or
   object, or i beyond the last (then *object is VELTRON_NONE). Since 1.1: veltron_result_object
   gives 0, a valid object, there. */
VELTRON_API veltron_status veltron_result_get_object(const veltron_result* result, size_t i, size_t* object);
VELTRON_API const char* veltron_result_object_name(const veltron_result* result, size_t i);
/* What each element of that template took from the phrase: for an object element the object's
   number, its qualifying word as typed (NULL when the phrase did not name one) and its main word;
   for a constant element -1, NULL and the constant's word. None unless recognised. */
VELTRON_API size_t veltron_result_element_count(const veltron_result* result);
VELTRON_API long veltron_result_element_object(const veltron_result* result, size_t i);
/* The same as a size_t, VELTRON_NONE for a constant element or beyond the last (long is 32 bits on
   64-bit Windows). Since 1.1. */
VELTRON_API size_t veltron_result_element_object_index(const veltron_result* result, size_t i);
VELTRON_API const char* veltron_result_element_prefix(const veltron_result* result, size_t i);
VELTRON_API const char* veltron_result_element_word(const veltron_result* result, size_t i);
/* The objects confirmed in every template tried, failed ones included, as the window's analysis
   collects them; none when the recognition ended before the templates. */
VELTRON_API size_t veltron_result_parameter_count(const veltron_result* result);
VELTRON_API size_t veltron_result_parameter(const veltron_result* result, size_t i);
/* The report's lines; none without VELTRON_WITH_REPORT. */
VELTRON_API size_t veltron_result_report_line_count(const veltron_result* result);
VELTRON_API const char* veltron_result_report_line(const veltron_result* result, size_t i);
/* Candidates and failure (1.1). A NULL result gives 0, VELTRON_NONE or NULL. */
/* The objects that the words of object i (as veltron_result_object counts them) name in its
   element's case, in dictionary order, the confirmed one first: named with a qualifying word,
   every object with both words; without, every object whose main word it is. A game asks "which
   one?" when there are several. candidate_count is 0 for i beyond the last object (and unless
   recognised); candidate gives VELTRON_NONE for i or k beyond the last. */
VELTRON_API size_t veltron_result_candidate_count(const veltron_result* result, size_t i);
VELTRON_API size_t veltron_result_candidate(const veltron_result* result, size_t i, size_t k);
/* Why a result that is not recognised failed, in the standing command's last try. The reason:
   "unknown-verb", "unknown" (a word that no object has), "missing" (the phrase ended where an
   object was wanted), "other-case" (the last template failed on a word that objects have only in
   other cases), "invalid-combination", "no-fit" (the last template failed on a constant, or on
   words left over), "no-verbs", "no-verb-in-phrase" or "no-templates"; NULL when recognised. */
VELTRON_API const char* veltron_result_failure_reason(const veltron_result* result);
/* The word it failed on, as formatted (lower case): the verb, the word looked up, the constant's
   word or the first word left over; "" when the phrase had ended and for the last three reasons;
   NULL when recognised. */
VELTRON_API const char* veltron_result_failure_word(const veltron_result* result);
/* That word's index among the phrase's words, the verb 0; the number of words when the phrase had
   ended; 0 for the last three reasons; VELTRON_NONE when recognised. */
VELTRON_API size_t veltron_result_failure_position(const veltron_result* result);
/* The template and its element that failed (for words left over, the template's element count);
   VELTRON_NONE before the templates, and when recognised. */
VELTRON_API size_t veltron_result_failure_template(const veltron_result* result);
VELTRON_API size_t veltron_result_failure_element(const veltron_result* result);
/* For "invalid-combination": 2, the object of the qualifying word, then that of the main word;
   otherwise 0. failure_object gives VELTRON_NONE for i beyond the last. */
VELTRON_API size_t veltron_result_failure_object_count(const veltron_result* result);
VELTRON_API size_t veltron_result_failure_object(const veltron_result* result, size_t i);

/* The near forms offered when the phrase's verb is no command's verb form (VELTRON_UNKNOWN_VERB) or
   an object element's word is in no object's forms (VELTRON_UNKNOWN_WORD): at most 5, nearest first.
   A form is near when it is one edit away from a typed word of up to 5 letters, two from 6 letters
   on (an edit: a letter inserted, deleted or replaced, or two neighbours swapped; letter case
   ignored, ё as е); equally near ones in the order their forms first appear (commands in order,
   then their verb forms in order; objects in order, a qualifying form before its main form). None
   for an empty word or one of over 40 letters, and for every other outcome. Each suggestion is its
   text (the form as stored, lower-cased) with, for a verb, the commands whose verb forms hold it
   (their names through veltron_command_name), and for a word, the objects whose qualifying or main
   form in the element's case it is; both in ascending order. Counts are 0 for a suggestion beyond
   the last, the text NULL, and an object or command beyond the last VELTRON_NONE. (1.1) */
VELTRON_API size_t veltron_result_suggestion_count(const veltron_result* result);
VELTRON_API const char* veltron_result_suggestion_text(const veltron_result* result, size_t i);
VELTRON_API size_t veltron_result_suggestion_object_count(const veltron_result* result, size_t i);
VELTRON_API size_t veltron_result_suggestion_object(const veltron_result* result, size_t i, size_t k);
VELTRON_API size_t veltron_result_suggestion_command_count(const veltron_result* result, size_t i);
VELTRON_API size_t veltron_result_suggestion_command(const veltron_result* result, size_t i, size_t k);
/* A result's numbers in one call, for a binding to which every call is costly (Python's ctypes):
   values[0] the outcome, [1] the command, [2] the verb's index, [3] the template (each -1 for none,
   as the accessors above give them), [4] n, the number of objects, then the n objects in order,
   then for each object its number of candidates and those candidates; unless recognised, the
   failure follows: its position, template and element (-1 for none), its number of objects and
   those objects. Returns the number of values the result has, whatever capacity is, and writes the first capacity
   of them (values may be NULL when capacity is 0); a NULL result has none. (1.1) */
VELTRON_API size_t veltron_result_numbers(const veltron_result* result, long long* values, size_t capacity);
/* Where veltron_recognise_numbers puts a result's numbers: the caller's room for capacity of them
   at values, then, written by the call, count, how many numbers the result has (whatever capacity
   is), and result, the result itself when there is more to read than the numbers. A binding keeps
   one from phrase to phrase, so that a call passes few arguments. (1.1) */
/* NOLINTNEXTLINE(modernize-use-using): this header is C */
typedef struct veltron_numbers {
    long long* values;
    size_t capacity;
    size_t count;
    veltron_result* result;
} veltron_numbers;
/* Recognises as veltron_recognise_scope does and writes the result's numbers as
   veltron_result_numbers does, in one call instead of three for a binding to which every call is
   costly. The result is freed inside unless there is more to read than the numbers: when the
   phrase was not recognised, a report was asked for or the numbers exceed capacity,
   numbers->result is the result, to be freed with veltron_result_free; else it is NULL. A NULL
   values is no room, whatever capacity says. A NULL numbers is VELTRON_ERROR_ARGUMENT; on any
   refusal count is 0 and result NULL. (1.1) */
VELTRON_API veltron_status veltron_recognise_numbers(const veltron_recogniser* r, const char* phrase_utf8, size_t size,
                                                     const size_t* scope, size_t scope_count, unsigned flags,
                                                     veltron_numbers* numbers);
/* Frees a result; NULL is allowed. A release build keeps a few freed results per thread (those of
   phrases up to 64 KiB) and hands them out again for that thread's next phrases, so that
   recognising seldom allocates: a freed result's handle must not be used again, since it may then
   read a later phrase's result. A result that held a longer phrase gives all its memory back. A
   debug build recycles nothing, and a freed result used or freed again ends the process with a
   message (under AddressSanitizer the sanitizer reports it); a release build ignores a second free
   of a result that it has not handed out again. */
VELTRON_API void veltron_result_free(veltron_result* result);

/* "recognised", "not-recognised", "unknown-verb", "unknown-word", "invalid-combination",
   "no-verb-in-phrase", "no-verbs", "no-templates": the outcome as the JSON results name it; NULL
   for a value that is no outcome. */
VELTRON_API const char* veltron_outcome_name(veltron_outcome outcome);

/* The recogniser of one template file and, unless dictionary_path is NULL, a dictionary file, as
   veltron_open_files of that one file. Returns NULL on failure and, when error is not NULL, sets
   *error to the message (NULL on success). */
VELTRON_API veltron_recogniser* veltron_open(const char* templates_path, const char* dictionary_path, char** error);

/* Recognises one phrase with its report and returns the JSON object that `veltron-cli check
   --json` prints for that phrase checked alone, without the line end: "phrase", "report" (the
   report's lines), "outcome", "command" (its name, or null), "verb" (or null), "parameters",
   "template" (a number, or null unless recognised), "objects" and "names", then (1.1)
   "candidates" (one list per object, as veltron_result_candidate gives them) and "failure" (null
   when recognised, else {"reason","word","position","template","element","objects"} as the
   veltron_result_failure_* accessors give them, template and element null for none). For a phrase that
   veltron_recognise refuses, and for a NULL recogniser or phrase, it is an object with
   "outcome":"error" and a "message" (its "phrase" null for a NULL phrase or one over 64 MiB). Returns NULL only when
   there is no memory for the result. Free it with veltron_free_string. */
VELTRON_API char* veltron_recognise_json(const veltron_recogniser* r, const char* phrase_utf8);

/* Frees a string returned as char* by this library; NULL is allowed. */
VELTRON_API void veltron_free_string(char* s);

/* Frees a recogniser; NULL is allowed. Results made by it stay valid. */
VELTRON_API void veltron_close(veltron_recogniser* r);

#ifdef __cplusplus
}
#endif

#endif
