/* The C interface as a C99 program uses it (built with -std=c99 -pedantic): every status, every
   accessor, loading from memory with the caller's buffers freed right after the open, and the
   phrase limit.

   Usage: c_interface_test EXAMPLES_DIR SCRATCH_DIR [--no-memory-limit] */
#if defined(__linux__)
#define _POSIX_C_SOURCE 200809L
#include <sys/resource.h>
#endif

#include "veltron/veltron.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;

#define CHECK(condition)                                                                                               \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition);                                    \
            ++failures;                                                                                                \
        }                                                                                                              \
    } while (0)

static int same_text(const char* a, const char* b) {
    return a != NULL && b != NULL && strcmp(a, b) == 0;
}

static char* path_in(const char* folder, const char* name) {
    char* path = malloc(strlen(folder) + strlen(name) + 2);
    if (path != NULL) {
        sprintf(path, "%s/%s", folder, name);
    }
    return path;
}

/* The whole file in a buffer from malloc; *size its length. */
static char* read_file(const char* path, size_t* size) {
    FILE* file = fopen(path, "rb");
    char* bytes = NULL;
    long length = 0;
    if (file == NULL) {
        return NULL;
    }
    if (fseek(file, 0, SEEK_END) == 0 && (length = ftell(file)) >= 0 && fseek(file, 0, SEEK_SET) == 0) {
        bytes = malloc((size_t)length + 1);
        if (bytes != NULL && fread(bytes, 1, (size_t)length, file) != (size_t)length) {
            free(bytes);
            bytes = NULL;
        }
    }
    fclose(file);
    *size = (size_t)length;
    return bytes;
}

static void write_file(const char* path, const char* bytes, size_t size) {
    FILE* file = fopen(path, "wb");
    CHECK(file != NULL);
    if (file != NULL) {
        CHECK(fwrite(bytes, 1, size, file) == size);
        fclose(file);
    }
}

static void test_version_and_names(void) {
    char expected[32];
    sprintf(expected, "%d.%d.%d", VELTRON_VERSION_MAJOR, VELTRON_VERSION_MINOR, VELTRON_VERSION_PATCH);
    CHECK(same_text(veltron_version(), expected));
    CHECK(veltron_version_number() == VELTRON_VERSION_NUMBER);
    CHECK(VELTRON_VERSION_NUMBER ==
          VELTRON_VERSION_MAJOR * 10000 + VELTRON_VERSION_MINOR * 100 + VELTRON_VERSION_PATCH);
    CHECK(VELTRON_VERSION_NUMBER >= 10100);
    CHECK(same_text(veltron_status_name(VELTRON_OK), "ok"));
    CHECK(same_text(veltron_status_name(VELTRON_ERROR_ARGUMENT), "argument"));
    CHECK(same_text(veltron_status_name(VELTRON_ERROR_NO_MEMORY), "no-memory"));
    CHECK(same_text(veltron_status_name(VELTRON_ERROR_FILE), "file"));
    CHECK(same_text(veltron_status_name(VELTRON_ERROR_DAMAGED), "damaged"));
    CHECK(same_text(veltron_status_name(VELTRON_ERROR_PHRASE), "phrase"));
    CHECK(veltron_status_name((veltron_status)6) == NULL && veltron_status_name((veltron_status)-1) == NULL);
    CHECK(same_text(veltron_outcome_name(VELTRON_RECOGNISED), "recognised"));
    CHECK(same_text(veltron_outcome_name(VELTRON_NOT_RECOGNISED), "not-recognised"));
    CHECK(same_text(veltron_outcome_name(VELTRON_UNKNOWN_VERB), "unknown-verb"));
    CHECK(same_text(veltron_outcome_name(VELTRON_UNKNOWN_WORD), "unknown-word"));
    CHECK(same_text(veltron_outcome_name(VELTRON_INVALID_COMBINATION), "invalid-combination"));
    CHECK(same_text(veltron_outcome_name(VELTRON_NO_VERB_IN_PHRASE), "no-verb-in-phrase"));
    CHECK(same_text(veltron_outcome_name(VELTRON_NO_VERBS), "no-verbs"));
    CHECK(same_text(veltron_outcome_name(VELTRON_NO_TEMPLATES), "no-templates"));
    CHECK(veltron_outcome_name((veltron_outcome)8) == NULL);
    CHECK(veltron_outcome_name((veltron_outcome)-1) == NULL);
}

/* An open that fails: the status, *out NULL, and a message, which names the file when one is given. */
static void expect_open_failure(veltron_status status, veltron_status expected, veltron_recogniser* const* out,
                                char** error, const char* named) {
    CHECK(status == expected);
    CHECK(*out == NULL);
    CHECK(*error != NULL);
    if (named != NULL) {
        CHECK(*error != NULL && strstr(*error, named) != NULL);
    }
    veltron_free_string(*error);
    *error = NULL;
}

static void test_open_failures(const char* examples, const char* scratch) {
    char* templates = path_in(examples, "../tests/support/veltron.tem");
    char* missing = path_in(scratch, "none.tem");
    char* cut = path_in(scratch, "cut.dic");
    char* dictionary = path_in(examples, "veltron.dic");
    const char* paths[2];
    veltron_recogniser* r = (veltron_recogniser*)&r; /* anything but NULL: a failure must clear it */
    char* error = NULL;
    size_t size = 0;
    char* bytes = read_file(dictionary, &size);
    CHECK(bytes != NULL);
    write_file(cut, bytes, size - 1);
    free(bytes);

    paths[0] = templates;
    paths[1] = NULL;
    expect_open_failure(veltron_open_files(NULL, 1, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_files(paths, 0, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_files(paths, 2, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    CHECK(veltron_open_files(paths, 1, NULL, NULL, NULL) == VELTRON_ERROR_ARGUMENT);
    CHECK(veltron_open_files(paths, 1, NULL, NULL, &error) == VELTRON_ERROR_ARGUMENT && error != NULL);
    veltron_free_string(error);
    error = NULL;
    paths[0] = missing;
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_files(paths, 1, NULL, &r, &error), VELTRON_ERROR_FILE, &r, &error, missing);
    paths[0] = templates;
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_files(paths, 1, missing, &r, &error), VELTRON_ERROR_FILE, &r, &error, missing);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_files(paths, 1, cut, &r, &error), VELTRON_ERROR_DAMAGED, &r, &error, cut);
    paths[0] = scratch; /* a folder */
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_files(paths, 1, NULL, &r, &error), VELTRON_ERROR_FILE, &r, &error, scratch);
    /* Without a place for the message. */
    r = (veltron_recogniser*)&r;
    CHECK(veltron_open_files(paths, 1, NULL, &r, NULL) == VELTRON_ERROR_FILE && r == NULL);
    /* The one-file open of earlier releases. */
    CHECK(veltron_open(missing, NULL, &error) == NULL);
    CHECK(error != NULL && strstr(error, missing) != NULL);
    veltron_free_string(error);
    CHECK(veltron_open(NULL, NULL, NULL) == NULL);
    free(templates);
    free(missing);
    free(cut);
    free(dictionary);
}

/* The verb forms, the templates' elements and the objects' names and forms, read back; NULL, -1
   or 0 beyond the last. */
static void test_read_back(const veltron_recogniser* r) {
    CHECK(same_text(veltron_command_verb(r, 0, 0), "открыть"));
    CHECK(same_text(veltron_command_verb(r, 0, 6), "положи"));
    CHECK(veltron_command_verb(r, 0, 7) == NULL && veltron_command_verb(r, 1, 0) == NULL);
    CHECK(veltron_command_template_element_count(r, 0, 2) == 3);
    CHECK(veltron_command_template_element_code(r, 0, 2, 0) == VELTRON_ELEMENT_OBJECT);
    CHECK(same_text(veltron_command_template_element_param(r, 0, 2, 0), "ВП"));
    CHECK(veltron_command_template_element_code(r, 0, 2, 1) == VELTRON_ELEMENT_CONSTANT);
    CHECK(same_text(veltron_command_template_element_param(r, 0, 2, 1), "со"));
    CHECK(same_text(veltron_command_template_element_param(r, 0, 2, 2), "РП"));
    CHECK(veltron_command_template_element_code(r, 0, 2, 3) == -1);
    CHECK(veltron_command_template_element_param(r, 0, 2, 3) == NULL);
    CHECK(veltron_command_template_element_count(r, 0, 5) == 0 && veltron_command_template_element_count(r, 1, 0) == 0);
    CHECK(veltron_command_template_element_code(r, 0, 5, 0) == -1);
    CHECK(same_text(veltron_command_template_aux(r, 0, 4), ""));
    CHECK(veltron_command_template_aux(r, 0, 5) == NULL && veltron_command_template_aux(r, 1, 0) == NULL);

    CHECK(same_text(veltron_object_name(r, 1), "старый сундук"));
    CHECK(same_text(veltron_object_name(r, 3), "книга"));
    CHECK(veltron_object_name(r, 6) == NULL && veltron_object_name(r, VELTRON_NONE) == NULL);
    CHECK(same_text(veltron_object_form(r, 1, 3), "старый сундук"));
    CHECK(same_text(veltron_object_form(r, 1, 4), "старым сундуком"));
    CHECK(same_text(veltron_object_form(r, 3, 3), "книгу"));
    CHECK(same_text(veltron_object_form(r, 2, 1), "синего мяча"));
    CHECK(same_text(veltron_object_form(r, 3, 0), veltron_object_name(r, 3)));
    /* The same text each time: it lives as long as the recogniser. */
    CHECK(veltron_object_form(r, 3, 3) == veltron_object_form(r, 3, 3));
    CHECK(veltron_object_form(r, 3, 6) == NULL && veltron_object_form(r, 6, 0) == NULL);

    CHECK(veltron_command_verb(NULL, 0, 0) == NULL && veltron_command_template_element_count(NULL, 0, 0) == 0);
    CHECK(veltron_command_template_element_code(NULL, 0, 0, 0) == -1);
    CHECK(veltron_command_template_element_param(NULL, 0, 0, 0) == NULL);
    CHECK(veltron_command_template_aux(NULL, 0, 0) == NULL);
    CHECK(veltron_object_name(NULL, 0) == NULL && veltron_object_form(NULL, 0, 0) == NULL);
    CHECK(veltron_prepare(r) == VELTRON_OK && veltron_prepare(NULL) == VELTRON_ERROR_ARGUMENT);
}

/* A command of one template: an object element, an element of code 5 with "x", and an auxiliary
   text; read back from memory. */
static void test_read_back_from_memory(void) {
    static const char bytes[] = "\xE2\xE7\xFF\xF2\xFC\r\n" /* взять */
                                "\0\x01"                   /* the end of the verbs, one template */
                                "\x02\0\xC2\xCF\0\x05x\0"  /* ВП, then code 5 with "x" */
                                "aux\0\0";                 /* the auxiliary text and an empty list */
    veltron_file file;
    veltron_recogniser* r = NULL;
    file.name = "взять";
    file.bytes = bytes;
    file.size = sizeof bytes - 1;
    CHECK(veltron_open_memory(&file, 1, NULL, &r, NULL) == VELTRON_OK);
    CHECK(veltron_command_template_element_code(r, 0, 0, 1) == 5);
    CHECK(same_text(veltron_command_template_element_param(r, 0, 0, 1), "x"));
    CHECK(same_text(veltron_command_template_aux(r, 0, 0), "aux"));
    CHECK(veltron_object_count(r) == 0 && veltron_object_name(r, 0) == NULL);
    veltron_close(r);
}

/* A folder of commands: its visible *.tem files in byte order of their names; what is no folder,
   or a folder without commands, is refused with a message naming it. */
static void test_open_folder(const char* examples, const char* scratch) {
    char* templates = path_in(examples, "../tests/support/veltron.tem");
    char* dictionary = path_in(examples, "veltron.dic");
    char* folder = path_in(scratch, "commands");
    char* empty = path_in(scratch, "no-commands");
    const char* names[] = {"b.tem", "a.tem", "._c.tem", "notes.txt"};
    const char* paths[2];
    veltron_recogniser* r = NULL;
    char* error = NULL;
    size_t size = 0;
    size_t i;
    char* bytes = read_file(templates, &size);
    CHECK(bytes != NULL);
    for (i = 0; bytes != NULL && i < sizeof names / sizeof names[0]; ++i) {
        char* path = path_in(folder, names[i]);
        write_file(path, bytes, size);
        free(path);
    }
    free(bytes);

    CHECK(veltron_open_folder(folder, dictionary, &r, &error) == VELTRON_OK && error == NULL);
    CHECK(veltron_command_count(r) == 2);
    CHECK(same_text(veltron_command_name(r, 0), "a") && same_text(veltron_command_name(r, 1), "b"));
    veltron_close(r);

    paths[0] = templates;
    paths[1] = folder;
    r = NULL;
    CHECK(veltron_open_paths(paths, 2, dictionary, VELTRON_OPEN_PREPARE, &r, &error) == VELTRON_OK);
    CHECK(veltron_command_count(r) == 3 && same_text(veltron_command_name(r, 0), "veltron"));
    veltron_close(r);

    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_folder(templates, NULL, &r, &error), VELTRON_ERROR_FILE, &r, &error, templates);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_folder(empty, NULL, &r, &error), VELTRON_ERROR_FILE, &r, &error, empty);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_folder(NULL, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_paths(paths, 2, NULL, 2u, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_paths(NULL, 1, NULL, 0, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    paths[1] = NULL;
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_paths(paths, 2, NULL, 0, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error,
                        "paths[1]");
    CHECK(veltron_open_folder(folder, NULL, NULL, NULL) == VELTRON_ERROR_ARGUMENT);
    free(templates);
    free(dictionary);
    free(folder);
    free(empty);
}

static veltron_recogniser* open_examples(const char* examples) {
    char* templates = path_in(examples, "../tests/support/veltron.tem");
    char* dictionary = path_in(examples, "veltron.dic");
    const char* paths[1];
    veltron_recogniser* r = NULL;
    char* error = (char*)&r; /* anything but NULL: a success must clear it */
    paths[0] = templates;
    CHECK(veltron_open_files(paths, 1, dictionary, &r, &error) == VELTRON_OK);
    CHECK(r != NULL && error == NULL);
    free(templates);
    free(dictionary);
    return r;
}

static void test_recogniser_accessors(const veltron_recogniser* r) {
    CHECK(veltron_command_count(r) == 1);
    CHECK(same_text(veltron_command_name(r, 0), "veltron"));
    CHECK(veltron_command_name(r, 1) == NULL);
    CHECK(veltron_command_verb_count(r, 0) == 7 && veltron_command_verb_count(r, 1) == 0);
    CHECK(veltron_command_template_count(r, 0) == 5 && veltron_command_template_count(r, 1) == 0);
    CHECK(veltron_object_count(r) == 6);
    CHECK(veltron_command_count(NULL) == 0 && veltron_command_name(NULL, 0) == NULL);
    CHECK(veltron_command_verb_count(NULL, 0) == 0 && veltron_command_template_count(NULL, 0) == 0);
    CHECK(veltron_object_count(NULL) == 0);
}

/* Objects: 0 ключ, 1 старый сундук, 2 синий мяч, 3 книга, 4 стол, 5 отмычка. */
static void test_recognised(const veltron_recogniser* r) {
    veltron_result* result = NULL;
    CHECK(veltron_recognise(r, "Взять  книгу со стола ", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_RECOGNISED);
    CHECK(veltron_result_command(result) == 0);
    CHECK(same_text(veltron_result_verb(result), "взять"));
    CHECK(veltron_result_verb_index(result) == 3);
    CHECK(veltron_result_template(result) == 2);
    CHECK(veltron_result_object_count(result) == 2);
    CHECK(veltron_result_object(result, 0) == 3 && veltron_result_object(result, 1) == 4);
    CHECK(veltron_result_object(result, 2) == 0);
    {
        size_t object = 0;
        CHECK(veltron_result_get_object(result, 1, &object) == VELTRON_OK && object == 4);
        CHECK(veltron_result_get_object(result, 2, &object) == VELTRON_ERROR_ARGUMENT && object == VELTRON_NONE);
        CHECK(veltron_result_get_object(result, 0, NULL) == VELTRON_ERROR_ARGUMENT);
        CHECK(veltron_result_get_object(NULL, 0, &object) == VELTRON_ERROR_ARGUMENT && object == VELTRON_NONE);
    }
    CHECK(veltron_result_element_object_index(result, 0) == 3);
    CHECK(veltron_result_element_object_index(result, 1) == VELTRON_NONE);
    CHECK(veltron_result_element_object_index(result, 3) == VELTRON_NONE);
    CHECK(veltron_result_element_object_index(NULL, 0) == VELTRON_NONE);
    CHECK(same_text(veltron_result_object_name(result, 0), "книга"));
    CHECK(same_text(veltron_result_object_name(result, 1), "стол"));
    CHECK(veltron_result_object_name(result, 2) == NULL);
    CHECK(veltron_result_element_count(result) == 3);
    CHECK(veltron_result_element_object(result, 0) == 3 && veltron_result_element_prefix(result, 0) == NULL);
    CHECK(same_text(veltron_result_element_word(result, 0), "книгу"));
    CHECK(veltron_result_element_object(result, 1) == -1 && same_text(veltron_result_element_word(result, 1), "со"));
    CHECK(veltron_result_element_object(result, 2) == 4 && same_text(veltron_result_element_word(result, 2), "стола"));
    CHECK(veltron_result_element_object(result, 3) == -1 && veltron_result_element_word(result, 3) == NULL);
    CHECK(veltron_result_element_prefix(result, 3) == NULL);
    CHECK(veltron_result_parameter_count(result) == 4);
    CHECK(veltron_result_parameter(result, 0) == 3 && veltron_result_parameter(result, 3) == 4);
    CHECK(veltron_result_parameter(result, 4) == 0);
    CHECK(veltron_result_report_line_count(result) == 0 && veltron_result_report_line(result, 0) == NULL);
    veltron_result_free(result);

    result = NULL;
    CHECK(veltron_recognise(r, "открыть старый сундук", VELTRON_WITH_REPORT, &result) == VELTRON_OK);
    CHECK(veltron_result_template(result) == 1);
    CHECK(same_text(veltron_result_object_name(result, 0), "старый сундук"));
    CHECK(same_text(veltron_result_element_prefix(result, 0), "старый"));
    CHECK(same_text(veltron_result_element_word(result, 0), "сундук"));
    CHECK(veltron_result_report_line_count(result) > 6);
    CHECK(same_text(veltron_result_report_line(result, 0), "[Форматирование фразы...]"));
    CHECK(same_text(veltron_result_report_line(result, veltron_result_report_line_count(result) - 5), ""));
    veltron_result_free(result);
}

/* A result's numbers in one call: the same as the accessors give, counted whole whatever room the
   caller gives, and nothing written past that room. */
static void test_result_numbers(const veltron_recogniser* r) {
    struct {
        const char* phrase;
        size_t count;
        long long values[16];
    } cases[] = {
        /* outcome, command, verb, template, 2 objects, each with 1 candidate */
        {"взять книгу со стола", 11, {VELTRON_RECOGNISED, 0, 3, 2, 2, 3, 4, 1, 3, 1, 4}},
        {"открыть старый сундук", 8, {VELTRON_RECOGNISED, 0, 0, 1, 1, 1, 1, 1}},
        /* no objects; failure at word 1, template 0, element 0, no objects of its own */
        {"взять меч", 9, {VELTRON_UNKNOWN_WORD, 0, 3, -1, 0, 1, 0, 0, 0}},
        {"съесть яблоко", 9, {VELTRON_UNKNOWN_VERB, -1, -1, -1, 0, 0, -1, -1, 0}},
        /* the invalid combination's two objects */
        {"открыть старый сундук старым ключом", 11, {VELTRON_INVALID_COMBINATION, 0, 0, -1, 0, 4, 4, 1, 2, 1, 0}},
    };
    size_t c;
    for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        veltron_result* result = NULL;
        long long values[17];
        size_t i;
        CHECK(veltron_recognise(r, cases[c].phrase, 0, &result) == VELTRON_OK);
        for (i = 0; i < 17; ++i) {
            values[i] = 99;
        }
        CHECK(veltron_result_numbers(result, values, 17) == cases[c].count);
        CHECK(memcmp(values, cases[c].values, cases[c].count * sizeof values[0]) == 0);
        CHECK(values[cases[c].count] == 99);
        for (i = 0; i < 17; ++i) {
            values[i] = 99;
        }
        CHECK(veltron_result_numbers(result, values, 2) == cases[c].count);
        CHECK(values[0] == cases[c].values[0] && values[1] == cases[c].values[1] && values[2] == 99);
        CHECK(veltron_result_numbers(result, NULL, 0) == cases[c].count);
        veltron_result_free(result);
    }
    CHECK(veltron_result_numbers(NULL, NULL, 0) == 0);
}

/* Recognising with the numbers in one call: the numbers of the same phrase recognised on its own,
   the result kept exactly when the numbers do not say everything, and a refusal leaving nothing. */
static void test_recognise_numbers(const veltron_recogniser* r) {
    const size_t none_at_hand = 0;
    struct {
        const char* phrase;
        const size_t* scope;
        size_t scope_count;
        unsigned flags;
        size_t capacity;
        int kept;
    } cases[] = {
        {"взять книгу со стола", NULL, 0, 0u, 16, 0},
        {"взять книгу со стола", NULL, 0, 0u, 11, 0},
        {"взять книгу со стола", NULL, 0, 0u, 10, 1}, /* one number beyond the room */
        {"взять книгу со стола", NULL, 0, 0u, 0, 1},
        {"открыть старый сундук", NULL, 0, VELTRON_WITH_REPORT, 16, 1},
        {"взять меч", NULL, 0, 0u, 16, 1},
        {"съесть яблоко", NULL, 0, 0u, 16, 1},
        {"взять книгу со стола", &none_at_hand, 0, 0u, 16, 1},
    };
    size_t c;
    for (c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
        veltron_result* alone = NULL;
        long long expected[16];
        long long values[17];
        veltron_numbers numbers;
        size_t expected_count;
        size_t i;
        CHECK(veltron_recognise_scope(r, cases[c].phrase, strlen(cases[c].phrase), cases[c].scope, cases[c].scope_count,
                                      cases[c].flags, &alone) == VELTRON_OK);
        expected_count = veltron_result_numbers(alone, expected, 16);
        for (i = 0; i < 17; ++i) {
            values[i] = 99;
        }
        numbers.values = values;
        numbers.capacity = cases[c].capacity;
        numbers.count = 99;
        numbers.result = (veltron_result*)&numbers;
        CHECK(veltron_recognise_numbers(r, cases[c].phrase, strlen(cases[c].phrase), cases[c].scope,
                                        cases[c].scope_count, cases[c].flags, &numbers) == VELTRON_OK);
        CHECK(numbers.count == expected_count && values[cases[c].capacity] == 99);
        CHECK(memcmp(values, expected,
                     (expected_count < numbers.capacity ? expected_count : numbers.capacity) * sizeof values[0]) == 0);
        CHECK((numbers.result != NULL) == cases[c].kept);
        if (numbers.result != NULL) {
            CHECK(veltron_result_numbers(numbers.result, NULL, 0) == expected_count);
            CHECK(veltron_result_report_line_count(numbers.result) == veltron_result_report_line_count(alone));
            CHECK(veltron_result_suggestion_count(numbers.result) == veltron_result_suggestion_count(alone));
        }
        veltron_result_free(numbers.result);
        veltron_result_free(alone);
    }
}

static void test_recognise_numbers_refusals(const veltron_recogniser* r) {
    long long values[16];
    veltron_numbers numbers;
    numbers.values = values;
    numbers.capacity = 16;
    numbers.count = 99;
    numbers.result = (veltron_result*)&numbers;
    CHECK(veltron_recognise_numbers(r, "взять 中", strlen("взять 中"), NULL, 0, 0u, &numbers) == VELTRON_ERROR_PHRASE);
    CHECK(numbers.result == NULL && numbers.count == 0);
    numbers.count = 99;
    numbers.result = (veltron_result*)&numbers;
    CHECK(veltron_recognise_numbers(NULL, "взять книгу", 11, NULL, 0, 0u, &numbers) == VELTRON_ERROR_ARGUMENT);
    CHECK(numbers.result == NULL && numbers.count == 0);
    CHECK(veltron_recognise_numbers(r, "взять книгу", 11, NULL, 0, 0u, NULL) == VELTRON_ERROR_ARGUMENT);
    /* No room to write to: the result is kept for its numbers to be read. */
    numbers.values = NULL;
    CHECK(veltron_recognise_numbers(r, "взять книгу со стола", strlen("взять книгу со стола"), NULL, 0, 0u, &numbers) ==
          VELTRON_OK);
    CHECK(numbers.count == 11 && numbers.result != NULL);
    veltron_result_free(numbers.result);
}

static void test_outcomes(const veltron_recogniser* r) {
    struct {
        const char* phrase;
        veltron_outcome outcome;
        long command;
    } cases[] = {
        {"съесть книгу", VELTRON_UNKNOWN_VERB, -1},
        {"взять меч", VELTRON_UNKNOWN_WORD, 0},
        {"открыть сундук ключом ключом", VELTRON_NOT_RECOGNISED, 0},
        {"открыть старый сундук старым ключом", VELTRON_INVALID_COMBINATION, 0},
        {"   ", VELTRON_NO_VERB_IN_PHRASE, -1},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        veltron_result* result = NULL;
        CHECK(veltron_recognise(r, cases[i].phrase, 0, &result) == VELTRON_OK);
        CHECK(veltron_result_outcome(result) == cases[i].outcome);
        CHECK(veltron_result_command(result) == cases[i].command);
        CHECK(veltron_result_template(result) == -1 && veltron_result_object_count(result) == 0);
        CHECK(veltron_result_element_count(result) == 0);
        if (cases[i].outcome == VELTRON_UNKNOWN_VERB || cases[i].outcome == VELTRON_NO_VERB_IN_PHRASE) {
            CHECK(veltron_result_verb(result) == NULL && veltron_result_verb_index(result) == -1);
            CHECK(veltron_result_parameter_count(result) == 0);
        }
        veltron_result_free(result);
    }
}

/* A refused phrase or argument: the status, and *out left NULL. */
static void expect_refused(veltron_status status, veltron_status expected, veltron_result* const* result) {
    CHECK(status == expected);
    CHECK(*result == NULL);
}

static void test_refusals(const veltron_recogniser* r) {
    const size_t limit = (size_t)64 << 20;
    veltron_result* result = (veltron_result*)&result;
    char* long_phrase = malloc(limit + 2);
    char* problem;
    CHECK(long_phrase != NULL);
    expect_refused(veltron_recognise(r, "взять 中", 0, &result), VELTRON_ERROR_PHRASE, &result);
    problem = veltron_phrase_problem("взять 中", strlen("взять 中"));
    CHECK(same_text(problem, "символа U+4E2D «中» нет в кодовой странице Windows-1251"));
    veltron_free_string(problem);
    result = (veltron_result*)&result;
    expect_refused(veltron_recognise(r, "взять \xFF", 0, &result), VELTRON_ERROR_PHRASE, &result);
    problem = veltron_phrase_problem("взять \xFF", strlen("взять \xFF"));
    CHECK(same_text(problem, "не UTF-8 (байт 12)"));
    veltron_free_string(problem);
    CHECK(veltron_phrase_problem("взять книгу", strlen("взять книгу")) == NULL);
    if (long_phrase != NULL) {
        memset(long_phrase, 'a', limit + 1);
        long_phrase[limit + 1] = '\0';
        result = (veltron_result*)&result;
        expect_refused(veltron_recognise(r, long_phrase, 0, &result), VELTRON_ERROR_PHRASE, &result);
        problem = veltron_phrase_problem(long_phrase, limit + 1);
        CHECK(same_text(problem, "длиннее 64 МиБ"));
        veltron_free_string(problem);
        /* The JSON result refuses it too, without a result of 64 MiB and more. */
        problem = veltron_recognise_json(r, long_phrase);
        CHECK(problem != NULL && strstr(problem, "\"outcome\":\"error\"") != NULL);
        CHECK(problem != NULL && strlen(problem) < 200 && strstr(problem, "\"phrase\":null") != NULL);
        veltron_free_string(problem);
        free(long_phrase);
    }
    result = (veltron_result*)&result;
    expect_refused(veltron_recognise(NULL, "взять книгу", 0, &result), VELTRON_ERROR_ARGUMENT, &result);
    result = (veltron_result*)&result;
    expect_refused(veltron_recognise(r, NULL, 0, &result), VELTRON_ERROR_ARGUMENT, &result);
    result = (veltron_result*)&result;
    expect_refused(veltron_recognise(r, "взять книгу", 4u, &result), VELTRON_ERROR_ARGUMENT, &result);
    CHECK(veltron_recognise(r, "взять книгу", 0, NULL) == VELTRON_ERROR_ARGUMENT);
    result = (veltron_result*)&result;
    expect_refused(veltron_recognise_n(r, NULL, 3, 0, &result), VELTRON_ERROR_ARGUMENT, &result);
    /* A phrase with its length, not zero-terminated. */
    result = NULL;
    CHECK(veltron_recognise_n(r, "взять книгуXYZ", strlen("взять книгу"), 0, &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_RECOGNISED && veltron_result_object(result, 0) == 3);
    veltron_result_free(result);
}

/* A line end is dropped always; VELTRON_LENIENT reads blanks and marks as players type them. */
static void test_typed_input(const veltron_recogniser* r) {
    static const struct {
        const char* phrase;
        unsigned flags;
        veltron_outcome outcome;
    } cases[] = {
        {"возьми синий мяч\n", 0, VELTRON_RECOGNISED},
        {"возьми синий мяч\r\n", 0, VELTRON_RECOGNISED},
        {"возьми синий мяч.", 0, VELTRON_UNKNOWN_WORD},
        {"возьми\tсиний мяч", 0, VELTRON_UNKNOWN_VERB},
        {"Возьми\tсиний\xC2\xA0мяч!\r\n", VELTRON_LENIENT, VELTRON_RECOGNISED},
        {"возьми «синий мяч».", VELTRON_LENIENT | VELTRON_WITH_REPORT, VELTRON_RECOGNISED},
    };
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        veltron_result* result = NULL;
        CHECK(veltron_recognise(r, cases[i].phrase, cases[i].flags, &result) == VELTRON_OK);
        CHECK(veltron_result_outcome(result) == cases[i].outcome);
        if ((cases[i].flags & VELTRON_WITH_REPORT) != 0) {
            CHECK(same_text(veltron_result_report_line(result, 1), "Форматированная фраза: \"возьми синий мяч\""));
        }
        veltron_result_free(result);
    }
}

/* Near forms for an unknown verb or word: texts, the commands or objects holding them, and
   VELTRON_NONE beyond. */
static void test_suggestions(const veltron_recogniser* r) {
    veltron_result* result = NULL;
    CHECK(veltron_recognise(r, "Открыт сундук", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_UNKNOWN_VERB);
    CHECK(veltron_result_suggestion_count(result) == 2);
    CHECK(same_text(veltron_result_suggestion_text(result, 0), "открыть"));
    CHECK(same_text(veltron_result_suggestion_text(result, 1), "открой"));
    CHECK(veltron_result_suggestion_text(result, 2) == NULL);
    CHECK(veltron_result_suggestion_command_count(result, 0) == 1);
    CHECK(veltron_result_suggestion_command(result, 0, 0) == 0);
    CHECK(veltron_result_suggestion_command(result, 0, 1) == VELTRON_NONE);
    CHECK(veltron_result_suggestion_command_count(result, 2) == 0);
    CHECK(veltron_result_suggestion_command(result, 2, 0) == VELTRON_NONE);
    CHECK(veltron_result_suggestion_object_count(result, 0) == 0);
    CHECK(veltron_result_suggestion_object(result, 0, 0) == VELTRON_NONE);
    veltron_result_free(result);
    CHECK(veltron_recognise(r, "взять кингу", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_UNKNOWN_WORD);
    CHECK(veltron_result_suggestion_count(result) == 1);
    CHECK(same_text(veltron_result_suggestion_text(result, 0), "книгу"));
    CHECK(veltron_result_suggestion_object_count(result, 0) == 1);
    CHECK(veltron_result_suggestion_object(result, 0, 0) == 3);
    CHECK(veltron_result_suggestion_object(result, 0, 1) == VELTRON_NONE);
    CHECK(veltron_result_suggestion_command_count(result, 0) == 0);
    CHECK(veltron_result_suggestion_command(result, 0, 0) == VELTRON_NONE);
    veltron_result_free(result);
    CHECK(veltron_recognise(r, "открыть сундук", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_suggestion_count(result) == 0);
    veltron_result_free(result);
}

/* Which objects the words name, with only some objects at hand, and why a phrase failed. The
   command «взять» with one template, ВП; the objects, in Windows-1251: 0 ржавый ключ, 1 золотой
   ключ, 2 ключ, 3 гвоздь (each word the same in every case). */
#define KEY "\xEA\xEB\xFE\xF7\0\0\0\0\0\0\0"
static const char shared_templates[] = "\xE2\xE7\xFF\xF2\xFC\r\n\0\1\1\0\xC2\xCF\0\0\0";
static const char shared_dictionary[] =
    "\xF0\xE6\xE0\xE2\0\xFB\xE9\0\xFB\xE9\0\xFB\xE9\0\xFB\xE9\0\xFB\xE9\0\xFB\xE9\0" KEY
    "\xE7\xEE\xEB\xEE\xF2\0\xEE\xE9\0\xEE\xE9\0\xEE\xE9\0\xEE\xE9\0\xEE\xE9\0\xEE\xE9\0" KEY "\0\0\0\0\0\0\0" KEY
    "\0\0\0\0\0\0\0\xE3\xE2\xEE\xE7\xE4\xFC\0\0\0\0\0\0\0";
#undef KEY

static veltron_recogniser* open_shared_nouns(void) {
    veltron_file templates;
    veltron_file dictionary;
    veltron_recogniser* r = NULL;
    templates.name = "взять";
    templates.bytes = shared_templates;
    templates.size = sizeof shared_templates - 1;
    dictionary.name = "ключи.dic";
    dictionary.bytes = shared_dictionary;
    dictionary.size = sizeof shared_dictionary - 1;
    CHECK(veltron_open_memory(&templates, 1, &dictionary, &r, NULL) == VELTRON_OK);
    CHECK(veltron_object_count(r) == 4);
    return r;
}

static void test_candidates_and_scope(void) {
    static const size_t golden_and_plain[] = {1, 2, 9};
    static const size_t plain[] = {2};
    veltron_recogniser* r = open_shared_nouns();
    veltron_result* result = NULL;
    CHECK(veltron_recognise(r, "взять ключ", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_object(result, 0) == 0 && veltron_result_candidate_count(result, 0) == 3);
    CHECK(veltron_result_candidate(result, 0, 0) == 0 && veltron_result_candidate(result, 0, 2) == 2);
    CHECK(veltron_result_candidate(result, 0, 3) == VELTRON_NONE &&
          veltron_result_candidate(result, 1, 0) == VELTRON_NONE);
    CHECK(veltron_result_candidate_count(result, 1) == 0);
    CHECK(veltron_result_failure_reason(result) == NULL && veltron_result_failure_word(result) == NULL);
    CHECK(veltron_result_failure_position(result) == VELTRON_NONE);
    veltron_result_free(result);

    result = NULL;
    CHECK(veltron_recognise(r, "взять золотой ключ", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_object(result, 0) == 1 && veltron_result_candidate_count(result, 0) == 1);
    veltron_result_free(result);

    result = NULL;
    CHECK(veltron_recognise_scope(r, "взять ключ", strlen("взять ключ"), golden_and_plain, 3, 0, &result) ==
          VELTRON_OK);
    CHECK(veltron_result_object(result, 0) == 1 && veltron_result_candidate_count(result, 0) == 2);
    CHECK(veltron_result_candidate(result, 0, 1) == 2);
    veltron_result_free(result);

    result = NULL;
    CHECK(veltron_recognise_scope(r, "взять золотой ключ", strlen("взять золотой ключ"), plain, 1, VELTRON_WITH_REPORT,
                                  &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_UNKNOWN_WORD);
    CHECK(same_text(veltron_result_failure_reason(result), "unknown"));
    CHECK(same_text(veltron_result_failure_word(result), "золотой"));
    CHECK(veltron_result_failure_position(result) == 1);
    CHECK(same_text(veltron_result_report_line(result, veltron_result_report_line_count(result) - 1),
                    "В словаре нет слова \"золотой\""));
    veltron_result_free(result);

    /* An empty scope holds nothing; a NULL scope is the whole dictionary. */
    result = NULL;
    CHECK(veltron_recognise_scope(r, "взять ключ", strlen("взять ключ"), plain, 0, 0, &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_UNKNOWN_WORD);
    veltron_result_free(result);
    result = NULL;
    CHECK(veltron_recognise_scope(r, "взять ключ", strlen("взять ключ"), NULL, 0, 0, &result) == VELTRON_OK);
    CHECK(veltron_result_object(result, 0) == 0);
    veltron_result_free(result);
    result = (veltron_result*)&result;
    CHECK(veltron_recognise_scope(NULL, "взять ключ", 10, NULL, 0, 0, &result) == VELTRON_ERROR_ARGUMENT);
    CHECK(result == NULL);
    veltron_close(r);
}

static void test_failures(void) {
    static const struct {
        const char* phrase;
        const char* reason;
        const char* word;
        size_t position;
        size_t template_number;
        size_t element;
        size_t objects[2];
    } cases[] = {
        {"съесть ключ", "unknown-verb", "съесть", 0, VELTRON_NONE, VELTRON_NONE, {VELTRON_NONE, VELTRON_NONE}},
        {"взять", "missing", "", 1, 0, 0, {VELTRON_NONE, VELTRON_NONE}},
        {"взять Лампу", "unknown", "лампу", 1, 0, 0, {VELTRON_NONE, VELTRON_NONE}},
        {"взять золотой гвоздь", "invalid-combination", "гвоздь", 2, 0, 0, {1, 3}},
        {"взять ключ ключ", "no-fit", "ключ", 2, 0, 1, {VELTRON_NONE, VELTRON_NONE}},
        {"  ", "no-verb-in-phrase", "", 0, VELTRON_NONE, VELTRON_NONE, {VELTRON_NONE, VELTRON_NONE}},
    };
    veltron_recogniser* r = open_shared_nouns();
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        veltron_result* result = NULL;
        const size_t objects = cases[i].objects[0] == VELTRON_NONE ? 0 : 2;
        CHECK(veltron_recognise(r, cases[i].phrase, 0, &result) == VELTRON_OK);
        CHECK(same_text(veltron_result_failure_reason(result), cases[i].reason));
        CHECK(same_text(veltron_result_failure_word(result), cases[i].word));
        CHECK(veltron_result_failure_position(result) == cases[i].position);
        CHECK(veltron_result_failure_template(result) == cases[i].template_number);
        CHECK(veltron_result_failure_element(result) == cases[i].element);
        CHECK(veltron_result_failure_object_count(result) == objects);
        CHECK(veltron_result_failure_object(result, 0) == cases[i].objects[0]);
        CHECK(veltron_result_failure_object(result, 1) == cases[i].objects[1]);
        CHECK(veltron_result_failure_object(result, 2) == VELTRON_NONE);
        CHECK(veltron_result_candidate_count(result, 0) == 0);
        veltron_result_free(result);
    }
    veltron_close(r);
}

static void test_null_result(void) {
    CHECK(veltron_result_outcome(NULL) == VELTRON_NO_VERBS);
    CHECK(veltron_result_command(NULL) == -1 && veltron_result_template(NULL) == -1);
    CHECK(veltron_result_verb(NULL) == NULL && veltron_result_verb_index(NULL) == -1);
    CHECK(veltron_result_object_count(NULL) == 0 && veltron_result_object(NULL, 0) == 0);
    CHECK(veltron_result_object_name(NULL, 0) == NULL);
    CHECK(veltron_result_element_count(NULL) == 0 && veltron_result_element_object(NULL, 0) == -1);
    CHECK(veltron_result_element_prefix(NULL, 0) == NULL && veltron_result_element_word(NULL, 0) == NULL);
    CHECK(veltron_result_parameter_count(NULL) == 0 && veltron_result_parameter(NULL, 0) == 0);
    CHECK(veltron_result_report_line_count(NULL) == 0 && veltron_result_report_line(NULL, 0) == NULL);
    CHECK(veltron_result_suggestion_count(NULL) == 0 && veltron_result_suggestion_text(NULL, 0) == NULL);
    CHECK(veltron_result_suggestion_object_count(NULL, 0) == 0);
    CHECK(veltron_result_suggestion_object(NULL, 0, 0) == VELTRON_NONE);
    CHECK(veltron_result_suggestion_command_count(NULL, 0) == 0);
    CHECK(veltron_result_suggestion_command(NULL, 0, 0) == VELTRON_NONE);
    CHECK(veltron_result_candidate_count(NULL, 0) == 0 && veltron_result_candidate(NULL, 0, 0) == VELTRON_NONE);
    CHECK(veltron_result_failure_reason(NULL) == NULL && veltron_result_failure_word(NULL) == NULL);
    CHECK(veltron_result_failure_position(NULL) == VELTRON_NONE);
    CHECK(veltron_result_failure_template(NULL) == VELTRON_NONE &&
          veltron_result_failure_element(NULL) == VELTRON_NONE);
    CHECK(veltron_result_failure_object_count(NULL) == 0 && veltron_result_failure_object(NULL, 0) == VELTRON_NONE);
    veltron_result_free(NULL);
    veltron_close(NULL);
    veltron_free_string(NULL);
}

/* A result keeps its texts after its recogniser is closed. */
static void test_result_outlives_recogniser(const char* examples) {
    veltron_recogniser* r = open_examples(examples);
    veltron_result* result = NULL;
    CHECK(veltron_recognise(r, "возьми синий мяч", VELTRON_WITH_REPORT, &result) == VELTRON_OK);
    veltron_close(r);
    CHECK(same_text(veltron_result_verb(result), "возьми"));
    CHECK(same_text(veltron_result_object_name(result, 0), "синий мяч"));
    CHECK(same_text(veltron_result_report_line(result, 0), "[Форматирование фразы...]"));
    veltron_result_free(result);
}

static void test_memory(const char* examples) {
    char* templates_path = path_in(examples, "../tests/support/veltron.tem");
    char* dictionary_path = path_in(examples, "veltron.dic");
    veltron_file templates[2];
    veltron_file dictionary;
    veltron_recogniser* r = NULL;
    veltron_result* result = NULL;
    char* error = NULL;
    char* name = malloc(16);
    char* template_bytes = read_file(templates_path, &templates[0].size);
    char* dictionary_bytes = read_file(dictionary_path, &dictionary.size);
    CHECK(name != NULL && template_bytes != NULL && dictionary_bytes != NULL);
    if (name == NULL || template_bytes == NULL || dictionary_bytes == NULL) {
        return;
    }
    strcpy(name, "взять");
    templates[0].name = name;
    templates[0].bytes = template_bytes;
    templates[1] = templates[0];
    templates[1].name = "запасная";
    dictionary.name = "игра.dic";
    dictionary.bytes = dictionary_bytes;
    CHECK(veltron_open_memory(templates, 2, &dictionary, &r, &error) == VELTRON_OK && error == NULL);
    /* The recogniser has its own copy: the caller's bytes and names may go at once. */
    memset(template_bytes, 0, templates[0].size);
    memset(dictionary_bytes, 0, dictionary.size);
    strcpy(name, "XXXXX");
    free(template_bytes);
    free(dictionary_bytes);
    free(name);
    CHECK(veltron_command_count(r) == 2);
    CHECK(same_text(veltron_command_name(r, 0), "взять") && same_text(veltron_command_name(r, 1), "запасная"));
    CHECK(veltron_object_count(r) == 6);
    CHECK(veltron_recognise(r, "положи книгу на стол", 0, &result) == VELTRON_OK);
    CHECK(veltron_result_outcome(result) == VELTRON_RECOGNISED && veltron_result_command(result) == 0);
    CHECK(veltron_result_template(result) == 3 && same_text(veltron_result_object_name(result, 1), "стол"));
    veltron_result_free(result);
    CHECK(veltron_recognise(r, "возмьи книгу", 0, &result) == VELTRON_OK);
    CHECK(same_text(veltron_result_suggestion_text(result, 0), "возьми"));
    CHECK(veltron_result_suggestion_command_count(result, 0) == 2);
    CHECK(veltron_result_suggestion_command(result, 0, 1) == 1);
    veltron_result_free(result);
    veltron_close(r);

    /* Damaged bytes, named as given; a file without a name; bytes missing for their size. */
    templates[0].name = "пустой";
    templates[0].bytes = NULL;
    templates[0].size = 0;
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_memory(templates, 1, NULL, &r, &error), VELTRON_ERROR_DAMAGED, &r, &error,
                        "пустой");
    templates[0].name = NULL;
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_memory(templates, 1, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    templates[0].name = "взять";
    templates[0].size = 5;
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_memory(templates, 1, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_memory(NULL, 1, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    r = (veltron_recogniser*)&r;
    expect_open_failure(veltron_open_memory(templates, 0, NULL, &r, &error), VELTRON_ERROR_ARGUMENT, &r, &error, NULL);
    free(templates_path);
    free(dictionary_path);
}

#if defined(__linux__)
/* The process's address space in bytes, from /proc/self/statm (pages). */
static size_t address_space(void) {
    FILE* file = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (file != NULL) {
        if (fscanf(file, "%lu", &pages) != 1) {
            pages = 0;
        }
        fclose(file);
    }
    return (size_t)pages * 4096;
}

/* Loading a dictionary that cannot be copied within the address space left gives NO_MEMORY. */
static void test_no_memory(void) {
    const size_t size = (size_t)512 << 20;
    char* zeros = calloc(size, 1); /* a valid dictionary: 14 empty texts per object */
    struct rlimit saved;
    struct rlimit limited;
    veltron_file templates[1];
    veltron_file dictionary;
    veltron_recogniser* r = (veltron_recogniser*)&r;
    char* error = NULL;
    static const char verb_only[] = "\xE2\xE7\xFF\xF2\xFC\r\n\0\0"; /* «взять», no templates */
    CHECK(zeros != NULL && getrlimit(RLIMIT_AS, &saved) == 0);
    if (zeros == NULL) {
        return;
    }
    templates[0].name = "взять";
    templates[0].bytes = verb_only;
    templates[0].size = sizeof verb_only - 1;
    dictionary.name = "большой.dic";
    dictionary.bytes = zeros;
    dictionary.size = size;
    limited = saved;
    limited.rlim_cur = address_space() + ((rlim_t)128 << 20);
    CHECK(setrlimit(RLIMIT_AS, &limited) == 0);
    CHECK(veltron_open_memory(templates, 1, &dictionary, &r, &error) == VELTRON_ERROR_NO_MEMORY);
    CHECK(r == NULL);
    CHECK(setrlimit(RLIMIT_AS, &saved) == 0);
    veltron_free_string(error);
    free(zeros);
}
#endif

int main(int argc, char** argv) {
    veltron_recogniser* r;
    if (argc < 3) {
        fputs("usage: c_interface_test EXAMPLES_DIR SCRATCH_DIR [--no-memory-limit]\n", stderr);
        return 2;
    }
    test_version_and_names();
    test_open_failures(argv[1], argv[2]);
    r = open_examples(argv[1]);
    test_recogniser_accessors(r);
    test_read_back(r);
    test_recognised(r);
    test_result_numbers(r);
    test_recognise_numbers(r);
    test_recognise_numbers_refusals(r);
    test_outcomes(r);
    test_refusals(r);
    test_typed_input(r);
    test_suggestions(r);
    veltron_close(r);
    test_candidates_and_scope();
    test_failures();
    test_null_result();
    test_result_outlives_recogniser(argv[1]);
    test_memory(argv[1]);
    test_read_back_from_memory();
    test_open_folder(argv[1], argv[2]);
#if defined(__linux__)
    if (argc < 4 || strcmp(argv[3], "--no-memory-limit") != 0) {
        test_no_memory();
    }
#endif
    if (failures > 0) {
        fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    return 0;
}
