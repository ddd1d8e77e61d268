/* A host of the statement language, in plain C against zul1.h: it starts
   the table layer on a header of its own from "statement_zul_arx.ini" (in
   the current folder), fills pool 0 with enterprises and their addresses
   through inserts, selects them with a join in the order of an index,
   updates one row through a cursor, prints the rows; then it fills the
   small-model table SML of pool 10 by a load run (inserts, then the staged
   load into the pool file "data/SMLP", read back), selects its rows of one
   branch (in the order of its record words: branch, then town), prints
   them, and stops.

   Usage: statement_host */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zul1.h"

enum { CONNECTIONS = 1, SLOTS = 4, VALUES = 4 };
enum { INSERT_ORG, INSERT_ADR, SELECT, UPDATE };

static int messages;

static void on_report(void *ctx, const char *text, const char *caption, int style) {
    (void)ctx;
    (void)style;
    ++messages;
    /* The texts are CP1251; this example's own are ASCII. */
    printf("message [%s] %s\n", caption, text);
}

static uintptr_t header[ZUL_HEADER_WORDS];
static ZulStatementSlot slots[SLOTS];
static ZulStatementSlot *connections[CONNECTIONS] = {slots};
static ZulStatementStore store = {CONNECTIONS, SLOTS, connections};
static char input_text[VALUES][ZUL_VALUE_SIZE];
static char output_text[VALUES][ZUL_VALUE_SIZE];
static ZulParam inputs[VALUES];
static ZulParam outputs[VALUES];

static int save(const char *text, int slot) {
    return _saveLink(text, VALUES, inputs, VALUES, outputs, header, 0, slot);
}

static void set_text(char *buffer, const char *text) {
    strncpy(buffer, text, ZUL_VALUE_SIZE - 1);
    buffer[ZUL_VALUE_SIZE - 1] = '\0';
}

static int insert2(int slot, const char *a, const char *b) {
    set_text(output_text[0], a);
    set_text(output_text[1], b);
    return _ZULexecSQL(1, header, 0, slot);
}

/* Prints every row of the select in slot SELECT; returns their number. */
static int print_rows(const char *title) {
    int rows = 0;
    int32_t r = _ZULGetData(0, 0, NULL, 0, 0, ZUL_FETCH_STEP, header, 0, SELECT);
    printf("%s\n", title);
    while (r == 3) {
        printf("  enterprise %s  staff %s  town %s\n", output_text[0], output_text[1], output_text[2]);
        ++rows;
        r = _ZULGetData(1, 0, NULL, 0, 0, ZUL_FETCH_STEP, header, 0, SELECT);
    }
    return rows;
}

int main(void) {
    static const char *const org[][3] = {{"17", "3"}, {"12", "3"}, {"40", "5"}, {"15", "3"}, {"33", "5"}};
    static const char *const staff[] = {"120", "8", "45", "300", "61"};
    static const char *const adr[][2] = {{"12", "77"}, {"15", "50"}, {"17", "77"}, {"33", "23"}, {"40", "50"}};
    int i;
    int failed = 0;

    zul_set_report_handler(on_report, NULL);
    for (i = 0; i < VALUES; ++i) {
        inputs[i].value = input_text[i];
        outputs[i].value = output_text[i];
    }
    header[ZUL_HEADER_STATEMENTS] = (uintptr_t)&store;
    _INITzul(header, "statement_zul_arx.ini");
    if (header[ZUL_HEADER_ENGINE] == 0 || _InitPull(header, 0) != 0) {
        printf("the engine did not start\n");
        return 1;
    }

    failed |= save("insert into ORG ( ORGNOMR, ORGKODO, ORGSTAF )", INSERT_ORG);
    failed |= save("insert into ADR ( ADRNOMR, ADRTOWN )", INSERT_ADR);
    for (i = 0; i < 5; ++i) {
        set_text(output_text[2], staff[i]);
        failed |= insert2(INSERT_ORG, org[i][0], org[i][1]) != 1;
        failed |= insert2(INSERT_ADR, adr[i][0], adr[i][1]) != 1;
    }
    printf("%d enterprises and %d addresses inserted\n", 5, 5);

    /* The enterprises of branch 3 with their towns, in the order of the
       KODOsNOMR index; cursor 1 notes the rows. */
    _setCursorZUL(header, 1, 1, 1);
    failed |= save("select ORGNOMR, ORGSTAF, ADRTOWN from ORG, ADR where ORGKODO=? AND ORGNOMR=ADRNOMR "
                   "order by ORGNOMR ", SELECT);
    set_text(input_text[0], "3");
    print_rows("branch 3:");

    /* Cursor 1 stands on the second row after two fetches: its staff
       changes. */
    _ZULGetData(0, 0, NULL, 0, 0, ZUL_FETCH_STEP, header, 0, SELECT);
    _ZULGetData(1, 0, NULL, 0, 0, ZUL_FETCH_STEP, header, 0, SELECT);
    failed |= save("update ORG set ORGSTAF=? where current of TUMBAR 1", UPDATE);
    set_text(input_text[0], "9");
    failed |= _ZULexecSQL(1, header, 0, UPDATE) != 1;
    printf("enterprise %s updated through cursor 1\n", output_text[0]);

    set_text(input_text[0], "3");
    print_rows("branch 3 after the update:");

    /* The small-model table: its records are written by a load run and
       built into the pool file by the staged load. */
    {
        static const char *const sml[][2] = {{"3", "77"}, {"5", "50"}, {"3", "23"}};
        char progress[64];
        int32_t r;
        failed |= _StartLoadZUL(header, "10", "SMLP") != 1;
        failed |= save("insert into SML ( SMLKODO, SMLTOWN )", INSERT_ORG);
        for (i = 0; i < 3; ++i) failed |= insert2(INSERT_ORG, sml[i][0], sml[i][1]) != 1;
        failed |= _EndLoadZUL(header) != 1;
        failed |= _LoadZULFFile(header, NULL, 1, progress, 0) != 1;
        failed |= _ReadPull(header, 10, "SMLP") != 0;
        failed |= save("select SMLNOMR, SMLKODO, SMLTOWN from SML where SMLKODO=?", SELECT);
        set_text(input_text[0], "3");
        printf("small-model branch 3:\n");
        r = _ZULGetData(0, 0, NULL, 0, 0, ZUL_FETCH_STEP, header, 0, SELECT);
        while (r == 3) {
            printf("  record %s  branch %s  town %s\n", output_text[0], output_text[1], output_text[2]);
            r = _ZULGetData(1, 0, NULL, 0, 0, ZUL_FETCH_STEP, header, 0, SELECT);
        }
        failed |= r != 1;
        _FreePull(header, 10);
    }

    _ENDzul(header);
    printf("%s, %d message(s)\n", failed ? "failed" : "done", messages);
    zul_set_report_handler(NULL, NULL);
    return failed ? 1 : 0;
}
