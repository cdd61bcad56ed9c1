/* brisko-tapline: a delay line between two tap devices, for the network bed's shaped links (bed.sh,
 * bed_shape). Run in the router's namespace; the bed bridges one tap to the client and the other to
 * the home's LAN.
 *
 *   brisko-tapline --delay MS [--jitter MS] [--mbit N] [--queue FRAMES] TAP_A TAP_B
 *
 * Each way on its own: a frame is held DELAY ms plus a uniform random 0..JITTER ms, never overtaking
 * the frame before it, and with a limit it then waits its turn on a line of N Mbit/s, so that frames
 * leave spaced as the line would send them:
 *
 *   departure = max(arrival + delay + jitter, departure of the frame before + length * 8 / rate)
 *
 * The wait for the rate is the interface queue of a real line, and like one it is drop-tail at a fixed
 * length, 1000 frames by default as Linux's txqueuelen. Frames merely in transit during the delay do
 * not count against it: on a real line they are on the wire, not in anyone's queue, and counting them
 * would make the bed lose frames in proportion to its delay rather than to the sender's excess. A
 * frame's fate is decided when it arrives, by the frames ahead of it that will still be waiting for the
 * rate when its delay is over; those are known then, since no later frame can get in front. Without a
 * limit nothing waits and nothing is dropped, except past a guard on the memory held (a sender at
 * several Gbit/s into a long delay), which is counted apart.
 *
 * Lengths are Ethernet frames as the taps carry them (no preamble, gap or checksum), as the kernel's
 * own shapers count them. The counters of both ways go to standard error when it ends (SIGTERM,
 * SIGINT, SIGHUP), and on SIGUSR1 without ending, so that a bench can tell whether its line dropped
 * anything. Nothing here waits for a write: the taps are non-blocking, and a write the kernel refuses
 * is a counted drop. */

#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <ifaddrs.h>
#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/if_packet.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <signal.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#define NS_PER_MS 1000000LL

/* The kernel's queue from the bridge to our read. The tun default of 500 frames is less than one burst
 * of a fast sender, so a moment in which this process is not scheduled would let the kernel drop frames
 * before our queue has its say. Its drops are reported (tap_drops) and should stay at zero. */
#define TAP_KERNEL_QUEUE 4096
/* Reads from one tap before the other gets its turn and due frames go out. */
#define READ_BATCH 32
/* The memory guard of one way; a line's queue never comes near it, only a sender far above the
 * machine's usual rates into a long delay without a limit. */
#define MAX_HELD_FRAMES (1u << 20)
#define MAX_HELD_BYTES (256u << 20)

struct frame {
    int64_t due;
    uint32_t length;
    unsigned char *bytes;
};

struct way {
    const char *from_name;
    const char *to_name;
    int from;
    int to;
    /* The frames on the line, oldest first: a ring of a power-of-two size that grows as needed;
     * sequence numbers count every frame ever held, so that the cursor survives growing. */
    struct frame *ring;
    size_t capacity;
    size_t head;
    size_t count;
    uint64_t head_sequence;
    /* The first frame that is still waiting for the rate when the last arrival's delay is over. */
    uint64_t waiting_from;
    int64_t last_ready;
    int64_t last_due;
    size_t held_bytes;
    uint64_t carried;
    uint64_t carried_bytes;
    uint64_t queue_drops;
    uint64_t queue_peak;
    uint64_t memory_drops;
    uint64_t write_drops;
    int last_write_error;
};

static int64_t delay_ns;
static int64_t jitter_ns;
static double rate_ns_per_byte; /* 0: no limit */
static uint64_t queue_limit = 1000;
static uint64_t random_state;

static volatile sig_atomic_t stopping;
static volatile sig_atomic_t reporting;

static void on_stop(int signal_number)
{
    (void)signal_number;
    stopping = 1;
}

static void on_report(int signal_number)
{
    (void)signal_number;
    reporting = 1;
}

static int64_t now_ns(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* splitmix64: jitter needs no more than an even spread. */
static uint64_t next_random(void)
{
    uint64_t z = (random_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

static int64_t draw_jitter(void)
{
    if (jitter_ns == 0)
        return 0;
    return (int64_t)(next_random() % (uint64_t)(jitter_ns + 1));
}

static struct frame *frame_at(struct way *way, uint64_t sequence)
{
    return &way->ring[(way->head + (size_t)(sequence - way->head_sequence)) & (way->capacity - 1)];
}

static bool grow(struct way *way)
{
    size_t capacity = way->capacity ? way->capacity * 2 : 4096;
    struct frame *ring = malloc(capacity * sizeof *ring);
    if (!ring)
        return false;
    for (size_t i = 0; i < way->count; i++)
        ring[i] = way->ring[(way->head + i) & (way->capacity - 1)];
    free(way->ring);
    way->ring = ring;
    way->capacity = capacity;
    way->head = 0;
    return true;
}

static void take(struct way *way, const unsigned char *bytes, size_t length, int64_t arrival)
{
    int64_t ready = arrival + delay_ns + draw_jitter();
    /* A line does not reorder: a frame with less jitter than the one before leaves after it. */
    if (ready < way->last_ready)
        ready = way->last_ready;
    way->last_ready = ready;

    int64_t due = ready;
    if (rate_ns_per_byte > 0) {
        uint64_t tail = way->head_sequence + way->count;
        if (way->waiting_from < way->head_sequence)
            way->waiting_from = way->head_sequence;
        while (way->waiting_from < tail && frame_at(way, way->waiting_from)->due <= ready)
            way->waiting_from++;
        uint64_t waiting = tail - way->waiting_from;
        if (waiting >= queue_limit) {
            way->queue_drops++;
            return;
        }
        int64_t spaced = way->last_due + (int64_t)((double)length * rate_ns_per_byte + 0.5);
        if (spaced > due) {
            due = spaced;
            waiting++;
        }
        if (waiting > way->queue_peak)
            way->queue_peak = waiting;
    }

    if (way->count >= MAX_HELD_FRAMES || way->held_bytes + length > MAX_HELD_BYTES) {
        way->memory_drops++;
        return;
    }
    if (way->count == way->capacity && !grow(way)) {
        way->memory_drops++;
        return;
    }
    unsigned char *copy = malloc(length);
    if (!copy) {
        way->memory_drops++;
        return;
    }
    memcpy(copy, bytes, length);
    *frame_at(way, way->head_sequence + way->count) = (struct frame) { due, (uint32_t)length, copy };
    way->count++;
    way->held_bytes += length;
    way->last_due = due;
}

static void send_due(struct way *way, int64_t now)
{
    while (way->count > 0) {
        struct frame *frame = &way->ring[way->head];
        if (frame->due > now)
            return;
        ssize_t written;
        do
            written = write(way->to, frame->bytes, frame->length);
        while (written < 0 && errno == EINTR);
        if (written == (ssize_t)frame->length) {
            way->carried++;
            way->carried_bytes += frame->length;
        } else {
            /* EAGAIN, or EIO while the bed has not yet brought the other tap up: lost, as on a wire. */
            way->write_drops++;
            way->last_write_error = written < 0 ? errno : EMSGSIZE;
        }
        way->held_bytes -= frame->length;
        free(frame->bytes);
        way->head = (way->head + 1) & (way->capacity - 1);
        way->head_sequence++;
        way->count--;
    }
}

/* Frames the kernel dropped because its queue to our read was full: the tap's tx_dropped. */
static uint64_t kernel_drops(const char *tap)
{
    struct ifaddrs *all;
    uint64_t drops = 0;
    if (getifaddrs(&all) != 0)
        return 0;
    for (struct ifaddrs *each = all; each; each = each->ifa_next) {
        if (each->ifa_addr && each->ifa_addr->sa_family == AF_PACKET && each->ifa_data
            && strcmp(each->ifa_name, tap) == 0)
            drops = ((const struct rtnl_link_stats *)each->ifa_data)->tx_dropped;
    }
    freeifaddrs(all);
    return drops;
}

static void report(struct way *ways)
{
    for (int i = 0; i < 2; i++) {
        struct way *way = &ways[i];
        fprintf(stderr,
                "brisko-tapline: %s to %s: carried=%llu bytes=%llu queue_drops=%llu queue_peak=%llu memory_drops=%llu "
                "write_drops=%llu tap_drops=%llu",
                way->from_name, way->to_name, (unsigned long long)way->carried, (unsigned long long)way->carried_bytes,
                (unsigned long long)way->queue_drops, (unsigned long long)way->queue_peak,
                (unsigned long long)way->memory_drops, (unsigned long long)way->write_drops,
                (unsigned long long)kernel_drops(way->from_name));
        if (way->write_drops)
            fprintf(stderr, " (last write: %s)", strerror(way->last_write_error));
        fputc('\n', stderr);
    }
    fflush(stderr);
}

static int open_tap(const char *name)
{
    int fd = open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fprintf(stderr, "brisko-tapline: cannot open /dev/net/tun: %s\n", strerror(errno));
        return -1;
    }
    struct ifreq request;
    memset(&request, 0, sizeof request);
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    memcpy(request.ifr_name, name, strlen(name));
    if (ioctl(fd, TUNSETIFF, &request) != 0) {
        fprintf(stderr, "brisko-tapline: cannot make the tap %s: %s%s\n", name, strerror(errno),
                errno == EBUSY ? " (is an earlier line still running?)" : "");
        close(fd);
        return -1;
    }
    int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    memset(&request, 0, sizeof request);
    memcpy(request.ifr_name, name, strlen(name));
    request.ifr_qlen = TAP_KERNEL_QUEUE;
    if (control < 0 || ioctl(control, SIOCSIFTXQLEN, &request) != 0)
        fprintf(stderr, "brisko-tapline: cannot lengthen the queue of %s: %s\n", name, strerror(errno));
    if (control >= 0)
        close(control);
    return fd;
}

/* Frames from WAY's tap, as many as READ_BATCH; false once the tap is gone. */
static bool read_frames(struct way *way)
{
    static unsigned char buffer[65536];
    for (int n = 0; n < READ_BATCH; n++) {
        ssize_t got = read(way->from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return true;
            fprintf(stderr, "brisko-tapline: reading %s: %s\n", way->from_name, strerror(errno));
            return false;
        }
        if (got == 0)
            return true;
        take(way, buffer, (size_t)got, now_ns());
    }
    return true;
}

static void usage(const char *problem)
{
    FILE *out = problem ? stderr : stdout;
    if (problem)
        fprintf(stderr, "brisko-tapline: %s\n", problem);
    fprintf(out, "usage: brisko-tapline --delay MS [--jitter MS] [--mbit N] [--queue FRAMES] TAP_A TAP_B\n"
                 "  carries Ethernet frames both ways between two tap devices it creates, each way held MS\n"
                 "  milliseconds plus up to --jitter MS more at random (in order), and limited to N Mbit/s with a\n"
                 "  drop-tail queue of FRAMES (default 1000) waiting for the rate. Ends on SIGTERM or SIGINT;\n"
                 "  prints its counters then, and on SIGUSR1.\n");
    exit(problem ? 2 : 0);
}

/* A number of milliseconds or megabits: decimals allowed, nothing negative or absurd. */
static double parse_number(const char *option, const char *text, double most)
{
    char *end;
    errno = 0;
    double value = strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(value >= 0) || value > most) {
        char problem[160];
        snprintf(problem, sizeof problem, "%s takes a number from 0 to %.0f, not \"%s\"", option, most, text);
        usage(problem);
    }
    return value;
}

int main(int argc, char **argv)
{
    static const struct option options[] = {
        { "delay", required_argument, NULL, 'd' }, { "jitter", required_argument, NULL, 'j' },
        { "mbit", required_argument, NULL, 'm' },  { "queue", required_argument, NULL, 'q' },
        { "help", no_argument, NULL, 'h' },        { NULL, 0, NULL, 0 },
    };
    bool delay_given = false;
    double mbit = 0;
    int option;
    opterr = 0;
    while ((option = getopt_long(argc, argv, "+:", options, NULL)) != -1) {
        switch (option) {
        case 'd':
            delay_ns = (int64_t)(parse_number("--delay", optarg, 3600e3) * NS_PER_MS + 0.5);
            delay_given = true;
            break;
        case 'j':
            jitter_ns = (int64_t)(parse_number("--jitter", optarg, 3600e3) * NS_PER_MS + 0.5);
            break;
        case 'm':
            mbit = parse_number("--mbit", optarg, 1e6);
            break;
        case 'q': {
            double frames = parse_number("--queue", optarg, MAX_HELD_FRAMES);
            if (frames < 1 || frames != (double)(uint64_t)frames)
                usage("--queue takes a whole number of frames, at least 1");
            queue_limit = (uint64_t)frames;
            break;
        }
        case 'h':
            usage(NULL);
            break;
        default: {
            char problem[160];
            snprintf(problem, sizeof problem, option == ':' ? "%s needs a value" : "%s is not an option",
                     argv[optind - 1]);
            usage(problem);
        }
        }
    }
    if (!delay_given)
        usage("--delay is required (0 for none)");
    if (argc - optind != 2)
        usage("two tap names are required");
    const char *names[2] = { argv[optind], argv[optind + 1] };
    for (int i = 0; i < 2; i++) {
        if (names[i][0] == '\0' || strlen(names[i]) >= IFNAMSIZ) {
            char problem[120];
            snprintf(problem, sizeof problem, "a tap's name has 1 to %d characters, not \"%s\"", IFNAMSIZ - 1,
                     names[i]);
            usage(problem);
        }
    }
    if (strcmp(names[0], names[1]) == 0)
        usage("the two taps must differ");
    if (mbit > 0)
        rate_ns_per_byte = 8000.0 / mbit;

    if (getrandom(&random_state, sizeof random_state, 0) != sizeof random_state)
        random_state = (uint64_t)now_ns() ^ ((uint64_t)getpid() << 32);
    /* Departures a few microseconds apart at the higher rates: the default 50 us of timer slack
     * would send them in bunches. */
    prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);

    /* The signals are let in only while waiting, so a stop is never missed between a check and a wait. */
    sigset_t handled, while_waiting;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    sigaddset(&handled, SIGHUP);
    sigaddset(&handled, SIGUSR1);
    sigprocmask(SIG_BLOCK, &handled, &while_waiting);
    sigdelset(&while_waiting, SIGTERM);
    sigdelset(&while_waiting, SIGINT);
    sigdelset(&while_waiting, SIGHUP);
    sigdelset(&while_waiting, SIGUSR1);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    /* A shell starts background jobs with SIGINT ignored; a line must still end on it. */
    action.sa_handler = on_stop;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGHUP, &action, NULL);
    action.sa_handler = on_report;
    sigaction(SIGUSR1, &action, NULL);
    signal(SIGPIPE, SIG_IGN);

    int taps[2];
    for (int i = 0; i < 2; i++) {
        taps[i] = open_tap(names[i]);
        if (taps[i] < 0)
            return 1;
    }
    struct way ways[2];
    memset(ways, 0, sizeof ways);
    for (int i = 0; i < 2; i++) {
        ways[i].from_name = names[i];
        ways[i].to_name = names[1 - i];
        ways[i].from = taps[i];
        ways[i].to = taps[1 - i];
        ways[i].last_ready = INT64_MIN / 2;
        ways[i].last_due = INT64_MIN / 2;
    }

    int status = 0;
    struct pollfd polled[2] = { { taps[0], POLLIN, 0 }, { taps[1], POLLIN, 0 } };
    while (!stopping) {
        if (reporting) {
            reporting = 0;
            report(ways);
        }
        int64_t now = now_ns();
        int64_t next = INT64_MAX;
        for (int i = 0; i < 2; i++) {
            send_due(&ways[i], now);
            if (ways[i].count > 0 && ways[i].ring[ways[i].head].due < next)
                next = ways[i].ring[ways[i].head].due;
        }
        struct timespec wait;
        struct timespec *timeout = NULL;
        if (next != INT64_MAX) {
            int64_t left = next - now_ns();
            if (left < 0)
                left = 0;
            wait.tv_sec = (time_t)(left / 1000000000LL);
            wait.tv_nsec = (long)(left % 1000000000LL);
            timeout = &wait;
        }
        if (ppoll(polled, 2, timeout, &while_waiting) < 0) {
            if (errno == EINTR)
                continue;
            fprintf(stderr, "brisko-tapline: waiting: %s\n", strerror(errno));
            status = 1;
            break;
        }
        bool gone = false;
        for (int i = 0; i < 2; i++) {
            if ((polled[i].revents & POLLIN) && !read_frames(&ways[i]))
                gone = true;
            if (polled[i].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                fprintf(stderr, "brisko-tapline: the tap %s went away\n", names[i]);
                gone = true;
            }
        }
        if (gone) {
            status = 1;
            break;
        }
    }
    report(ways);
    /* The taps are not persistent: closing them takes them out of the bridges and away. */
    close(taps[0]);
    close(taps[1]);
    return status;
}
