/* A small host of the storage engine, in plain C against zul1.h: it
   installs its own message sink and reports what the engine said. */
#include <stdio.h>

#include "zul1.h"

static int messages = 0;

static void on_report(void *ctx, const char *text, const char *caption, int style) {
    (void)ctx;
    ++messages;
    printf("message (style %d): [%s] %s\n", style, caption, text);
}

int main(void) {
    zul_set_report_handler(on_report, NULL);
    printf("messages: %d\n", messages);
    return 0;
}
