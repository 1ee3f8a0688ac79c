// Runs one command and prints its whole-process figures as the system accounts them:
//   run_measured CMD [ARG ...]  ->  "<wall µs> <user+system µs> <peak KiB> <exit code>"
// The command's output goes to /dev/null (or to the file $RUN_MEASURED_OUT); its peak is its
// largest resident size (the largest of the processes it waited for).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

static long long micros(const timeval& t) {
    return t.tv_sec * 1000000LL + t.tv_usec;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: run_measured CMD [ARG ...]\n");
        return 2;
    }
    const char* outPath = std::getenv("RUN_MEASURED_OUT");
    timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const pid_t child = fork();
    if (child == 0) {
        const int out =
            outPath ? open(outPath, O_WRONLY | O_CREAT | O_APPEND, 0644) : open("/dev/null", O_WRONLY);
        const int in = open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child) {
        std::perror("run_measured");
        return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const long long wall = (t1.tv_sec - t0.tv_sec) * 1000000LL + (t1.tv_nsec - t0.tv_nsec) / 1000;
    std::printf("%lld %lld %ld %d\n", wall, micros(usage.ru_utime) + micros(usage.ru_stime), usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return 0;
}
