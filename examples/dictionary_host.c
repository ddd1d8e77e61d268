/* A host of the storage engine's single dictionaries, in plain C against
   zul1.h: it builds a dictionary from a word list and answers prefix queries
   with the range of word numbers and the words.

   Usage: dictionary_host WORD-LIST [PREFIX...]

   The word list has one word a line, in UTF-8 (converted to CP866) or in
   CP866 (taken as given): a list that is valid UTF-8 throughout counts as
   UTF-8, and so does a prefix. The
   engine starts from "zul_arx.ini" in the current folder, the dictionary is
   written as "words.ADM" into the current folder, and the prefixes come from
   the command line, or one a line from standard input when none is given.
   Output is UTF-8. */
#include <errno.h>
#include <iconv.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "zul1.h"

/* The engine's word buffers hold 220 bytes; longer words cannot be coded. */
#define WORD_BUFFER 220
/* Lines of the word list and of the queries are read up to this length. */
#define LINE_BUFFER 1024
/* Words shown per prefix; the enumeration is ended early after them. */
#define SHOWN_WORDS 20

static const char *const dictionary_name = "words";

struct sink_state {
    int messages;
};

static iconv_t to_cp866;
static iconv_t from_cp866;

/* Converts a zero-terminated text with cd; 0 when a character could not be
   converted or the result does not fit out. */
static int convert(iconv_t cd, const char *text, char *out, size_t room) {
    char *in = (char *)text;
    size_t in_left = strlen(text);
    char *to = out;
    size_t to_left = room - 1;
    iconv(cd, NULL, NULL, NULL, NULL);
    if (iconv(cd, &in, &in_left, &to, &to_left) == (size_t)-1) return 0;
    *to = '\0';
    return 1;
}

/* 1 when text is well-formed UTF-8 (plain ASCII included). */
static int is_utf8(const char *text) {
    const unsigned char *p = (const unsigned char *)text;
    while (*p) {
        int follow;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if ((*p & 0xE0) == 0xC0 && *p >= 0xC2) follow = 1;
        else if ((*p & 0xF0) == 0xE0) follow = 2;
        else if ((*p & 0xF8) == 0xF0 && *p <= 0xF4) follow = 3;
        else return 0;
        for (++p; follow > 0; --follow, ++p)
            if ((*p & 0xC0) != 0x80) return 0;
    }
    return 1;
}

/* The CP866 form of a text: converted from UTF-8, or as given; 0 when it
   cannot be converted or is too long for a word. */
static int cp866_of(const char *text, int utf8, char *word) {
    size_t length = strlen(text);
    if (utf8) return convert(to_cp866, text, word, WORD_BUFFER);
    if (length >= WORD_BUFFER) return 0;
    memcpy(word, text, length + 1);
    return 1;
}

/* Cuts the line end off a line. */
static void chop(char *line) { line[strcspn(line, "\r\n")] = '\0'; }

/* Reads one line of the word list without its line end: 1 when a line was
   read, 0 at the end. A line too long for the buffer is skipped whole and
   comes back empty, with *overlong set. */
static int read_line(FILE *list, char *line, int *overlong) {
    *overlong = 0;
    if (!fgets(line, LINE_BUFFER, list)) return 0;
    if (!strchr(line, '\n') && !feof(list)) {
        int c;
        while ((c = fgetc(list)) != EOF && c != '\n') {
        }
        line[0] = '\0';
        *overlong = 1;
        return 1;
    }
    chop(line);
    return 1;
}

static void print_cp866(const char *text) {
    char utf8[4 * WORD_BUFFER];
    fputs(convert(from_cp866, text, utf8, sizeof utf8) ? utf8 : text, stdout);
}

/* Prints a CP1251 message text as UTF-8. */
static void print_cp1251(const char *text) {
    char utf8[4 * LINE_BUFFER];
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd != (iconv_t)-1 && convert(cd, text, utf8, sizeof utf8)) fputs(utf8, stdout);
    else fputs(text, stdout);
    if (cd != (iconv_t)-1) iconv_close(cd);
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

/* Builds the dictionary from the word list: 0 when the list could not be
   read or the dictionary not opened. */
static int build(const char *list_name) {
    char line[LINE_BUFFER];
    char word[WORD_BUFFER];
    long added = 0, present = 0, refused = 0;
    int utf8 = 1;
    int overlong = 0;
    int32_t h;
    FILE *list = fopen(list_name, "rb");
    if (!list) {
        printf("cannot read the word list %s\n", list_name);
        return 0;
    }
    /* A dictionary of an earlier run would keep its words. */
    _DELSLV1(dictionary_name);
    h = _SLV_INIT1(dictionary_name, 0);
    if (h < 0) {
        printf("cannot open the dictionary (%d)\n", (int)h);
        fclose(list);
        return 0;
    }
    /* One pass decides the code page of the whole list. */
    while (utf8 && read_line(list, line, &overlong)) utf8 = is_utf8(line);
    rewind(list);
    while (read_line(list, line, &overlong)) {
        int32_t result;
        if (overlong) ++refused;
        if (line[0] == '\0') continue;
        if (!cp866_of(line, utf8, word)) {
            ++refused;
            continue;
        }
        result = _SLV_ADDR1(word, h);
        if (result == 1) ++added;
        else if (result == 2) ++present;
        else ++refused;
    }
    fclose(list);
    /* The close writes the dictionary file. */
    _SLV_END1(h);
    printf("dictionary built from a %s list: %ld word(s) added, %ld already present, %ld refused\n",
           utf8 ? "UTF-8" : "CP866", added, present, refused);
    return 1;
}

/* Prints the range of the words that begin with the prefix and the first of
   them. */
static void query(int32_t h, char *line) {
    char prefix[WORD_BUFFER];
    char buffer[WORD_BUFFER];
    int32_t first = 1, last = 0;
    int32_t shown = 0;
    chop(line);
    if (!cp866_of(line, is_utf8(line), prefix)) {
        printf("prefix \"%s\": not a word\n", line);
        return;
    }
    printf("prefix \"");
    print_cp866(prefix);
    if (_SLV_RESTNUMB1(&first, &last, prefix, h) != 0 || last < first) {
        printf("\": no word\n");
        return;
    }
    printf("\": words %ld..%ld (%ld)\n", (long)first, (long)last, (long)(last - first + 1));
    /* The enumeration takes the prefix from the buffer and hands out one
       word per call. */
    memcpy(buffer, prefix, strlen(prefix) + 1);
    while (_SLV_GETZNPZNN1(buffer, h) == 1) {
        if (shown == SHOWN_WORDS) {
            printf("  ...\n");
            buffer[0] = 0x01; /* ends the enumeration early */
            _SLV_GETZNPZNN1(buffer, h);
            break;
        }
        printf("  %ld ", (long)(first + shown));
        print_cp866(buffer);
        printf("\n");
        ++shown;
    }
}

int main(int argc, char **argv) {
    struct sink_state sink = {0};
    char line[LINE_BUFFER];
    int32_t h;
    int i;

    if (argc < 2) {
        printf("usage: dictionary_host WORD-LIST [PREFIX...]\n");
        return 2;
    }
    to_cp866 = iconv_open("CP866", "UTF-8");
    from_cp866 = iconv_open("UTF-8", "CP866");
    if (to_cp866 == (iconv_t)-1 || from_cp866 == (iconv_t)-1) {
        printf("the CP866 conversion is not available\n");
        return 1;
    }
    zul_set_report_handler(on_report, &sink);
    if (INIT_SYST("system\\") == 0) {
        printf("the engine did not start (%d message(s))\n", sink.messages);
        return 1;
    }
    /* The dictionary lives in the current folder. */
    _SET_PRNT("");

    if (build(argv[1])) {
        h = _SLV_INIT1(dictionary_name, 1);
        if (h < 0) {
            printf("cannot reopen the dictionary (%d)\n", (int)h);
        } else {
            if (argc > 2) {
                for (i = 2; i < argc; ++i) {
                    size_t length = strlen(argv[i]);
                    if (length >= sizeof line) length = sizeof line - 1;
                    memcpy(line, argv[i], length);
                    line[length] = '\0';
                    query(h, line);
                }
            } else {
                while (fgets(line, sizeof line, stdin)) query(h, line);
            }
            _SLV_END1(h);
        }
    }
    STOP_SYST();
    printf("%d message(s)\n", sink.messages);
    zul_set_report_handler(NULL, NULL);
    iconv_close(to_cp866);
    iconv_close(from_cp866);
    return sink.messages == 0 ? 0 : 1;
}
