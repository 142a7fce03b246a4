/* Preloaded into the program by heap.sh: reports the C heap in use on request, from a thread of its
 * own (the heap's own lock keeps the figures consistent while the program runs on).
 *
 *   ORVELLA_HEAP_PROBE=PATH LD_PRELOAD=heapprobe.so PROGRAM...
 *
 * PATH.fifo is made at load; each line written to it makes the probe write "in-use mmapped" (bytes
 * of mallinfo2's uordblks and hblkhd) to PATH, replacing the file.
 */
#define _GNU_SOURCE
#include <malloc.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static char reportPath[4096];
static char fifoPath[4200];

static void *serve(void *unused)
{
    (void)unused;
    for (;;) {
        FILE *requests = fopen(fifoPath, "r");
        if (!requests)
            return NULL;
        char line[64];
        while (fgets(line, sizeof line, requests)) {
            const struct mallinfo2 info = mallinfo2();
            char temporary[4300];
            snprintf(temporary, sizeof temporary, "%s.tmp", reportPath);
            FILE *out = fopen(temporary, "w");
            if (!out)
                continue;
            fprintf(out, "%zu %zu\n", info.uordblks, info.hblkhd);
            fclose(out);
            rename(temporary, reportPath);
        }
        fclose(requests);
    }
}

__attribute__((constructor)) static void start(void)
{
    const char *path = getenv("ORVELLA_HEAP_PROBE");
    if (!path || !*path || strlen(path) >= sizeof reportPath)
        return;
    strcpy(reportPath, path);
    snprintf(fifoPath, sizeof fifoPath, "%s.fifo", path);
    /* Only the program itself is probed, not what it starts. */
    unsetenv("ORVELLA_HEAP_PROBE");
    unsetenv("LD_PRELOAD");
    if (mkfifo(fifoPath, 0600) != 0)
        return;
    pthread_t thread;
    if (pthread_create(&thread, NULL, serve, NULL) == 0)
        pthread_detach(thread);
}
