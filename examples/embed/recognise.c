/* Recognises each phrase given and prints the command, the verb, the template and the objects by
   number and name, then the first object as the game would name it in the accusative, or the
   outcome. A COMMAND may be a .tem file or a folder of them:
     cc -std=c99 recognise.c $(pkg-config --cflags --libs veltron) -o recognise
     ./recognise DICTIONARY.dic COMMAND... -- "взять книгу со стола" */
#include <stdio.h>
#include <string.h>
#include <veltron/veltron.h>

static void print_result(const veltron_recogniser* recogniser, const veltron_result* result) {
    size_t i;
    if (veltron_result_outcome(result) != VELTRON_RECOGNISED) {
        printf("not recognised: %s\n", veltron_outcome_name(veltron_result_outcome(result)));
        return;
    }
    printf("%s (%s), template %ld:", veltron_command_name(recogniser, (size_t)veltron_result_command(result)),
           veltron_result_verb(result) != NULL ? veltron_result_verb(result) : "", veltron_result_template(result));
    for (i = 0; i < veltron_result_object_count(result); ++i) {
        printf(" [%lu %s]", (unsigned long)veltron_result_object(result, i), veltron_result_object_name(result, i));
    }
    if (veltron_result_object_count(result) > 0) {
        /* The accusative is case 3 ("ВП"): «Вы взяли книгу». */
        printf(" -> %s", veltron_object_form(recogniser, veltron_result_object(result, 0), 3));
    }
    putchar('\n');
}

int main(int argc, char** argv) {
    int separator = 2;
    int i;
    veltron_recogniser* recogniser = NULL;
    char* error = NULL;
    veltron_status status;
    while (separator < argc && strcmp(argv[separator], "--") != 0) {
        ++separator;
    }
    if (argc < 3 || separator == 2) {
        fputs("usage: recognise DICTIONARY.dic COMMAND... -- PHRASE...\n", stderr);
        return 2;
    }
    status = veltron_open_paths((const char* const*)(argv + 2), (size_t)(separator - 2), argv[1], 0, &recogniser,
                                &error);
    if (status != VELTRON_OK) {
        fprintf(stderr, "recognise: %s\n", error != NULL ? error : "out of memory");
        veltron_free_string(error);
        return 1;
    }
    for (i = separator + 1; i < argc; ++i) {
        veltron_result* result = NULL;
        if (veltron_recognise(recogniser, argv[i], 0, &result) != VELTRON_OK) {
            char* problem = veltron_phrase_problem(argv[i], strlen(argv[i]));
            printf("refused: %s\n", problem != NULL ? problem : "out of memory");
            veltron_free_string(problem);
            continue;
        }
        print_result(recogniser, result);
        veltron_result_free(result);
    }
    veltron_close(recogniser);
    return 0;
}
