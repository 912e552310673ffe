/* A library that, preloaded into a program, starts a thread of its own with pthread_create while it
 * is loaded (before the program's own code runs) and has that thread recurse without end once the
 * file named by GLOAM_PRELOAD_GO exists. The thread runs none of the program's code: its stack
 * overflows in this library alone. The variable is removed at load, so that a program the process
 * starts afterwards (its crash's reporting program) loads the library without harm. */
#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static char go_path[4096];

__attribute__((noinline, visibility("default"))) int gloam_preload_recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = (char)depth;
    const int deeper = gloam_preload_recurse(depth + 1);
    frame[1] = (char)deeper;
    return frame[0] + frame[1];
}

static void* own_thread(void* unused)
{
    (void)unused;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    while (access(go_path, F_OK) != 0)
        nanosleep(&pause, NULL);
    return (void*)(long)gloam_preload_recurse(0);
}

__attribute__((constructor)) static void start_own_thread(void)
{
    const char* go = getenv("GLOAM_PRELOAD_GO");
    if (go == NULL || strlen(go) >= sizeof go_path)
        return;
    strcpy(go_path, go);
    unsetenv("GLOAM_PRELOAD_GO");
    pthread_t thread;
    if (pthread_create(&thread, NULL, &own_thread, NULL) == 0)
        pthread_detach(thread);
}
