/* A small host of the storage engine, in plain C against zul1.h: it installs
   its own message sink, starts the engine from the configuration
   "zul_arx.ini" (found in the current folder or along PATH), tells what it
   got, and stops the engine.

   Usage: example_host [system-folder]   (default "system\") */
#include <stdint.h>
#include <stdio.h>

#include "zul1.h"

struct sink_state {
    int messages;
};

/* Prints a CP1251 text as UTF-8: the engine's messages are Russian. */
static void print_cp1251(const char *text) {
    const unsigned char *p;
    for (p = (const unsigned char *)text; *p; ++p) {
        unsigned cp = *p;
        if (*p >= 0xC0) cp = 0x0410u + (*p - 0xC0u);
        else if (*p == 0xA8) cp = 0x0401u;
        else if (*p == 0xB8) cp = 0x0451u;
        else if (*p >= 0x80) cp = '?';
        if (cp < 0x80) {
            putchar((int)cp);
        } else {
            putchar((int)(0xC0u | (cp >> 6)));
            putchar((int)(0x80u | (cp & 0x3Fu)));
        }
    }
}

static void on_report(void *ctx, const char *text, const char *caption, int style) {
    struct sink_state *sink = (struct sink_state *)ctx;
    ++sink->messages;
    printf("message (style %d) [", style);
    print_cp1251(caption);
    printf("] ");
    print_cp1251(text);
    printf("\n");
}

int main(int argc, char **argv) {
    const char *folder = argc > 1 ? argv[1] : "system\\";
    struct sink_state sink = {0};
    uintptr_t state;

    zul_set_report_handler(on_report, &sink);
    state = INIT_SYST(folder);
    if (state == 0) {
        printf("the engine did not start (%d message(s))\n", sink.messages);
        zul_set_report_handler(NULL, NULL);
        return 1;
    }
    printf("engine started, system folder \"%s\", %d message(s)\n",
           (const char *)state + ZUL_DICT_STATE_SYSTEM_FOLDER, sink.messages);
    STOP_SYST();
    printf("engine stopped\n");
    zul_set_report_handler(NULL, NULL);
    return 0;
}
