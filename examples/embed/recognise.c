/* Prints the JSON result of each phrase given, one line each:
     cc -std=c11 recognise.c $(pkg-config --cflags --libs veltron) -o recognise-json
     ./recognise-json TEMPLATES.tem DICTIONARY.dic "взять книгу со стола" */
#include <stdio.h>
#include <veltron/veltron.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        fputs("usage: recognise-json TEMPLATES.tem DICTIONARY.dic PHRASE...\n", stderr);
        return 2;
    }
    char* error = NULL;
    veltron_recogniser* recogniser = veltron_open(argv[1], argv[2], &error);
    if (recogniser == NULL) {
        fprintf(stderr, "recognise-json: %s\n", error != NULL ? error : "out of memory");
        veltron_free_string(error);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        char* json = veltron_recognise_json(recogniser, argv[i]);
        puts(json != NULL ? json : "null");
        veltron_free_string(json);
    }
    veltron_close(recogniser);
    return 0;
}
