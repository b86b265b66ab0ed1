// The impairment both proxies put on what they forward: the options they share, the random draws from the seed
// and the time each packet or piece is due.
#pragma once

struct Impairment {
    int listenPort = -1;
    int toPort = -1;
    double delay = 0.0, jitter = 0.0;                   // seconds, one way
    double loss = 0.0, duplicate = 0.0, reorder = 0.0;  // fractions
    unsigned long long seed = 1;
    double idle = 10.0;  // seconds without traffic before the proxy ends
};

// What a proxy takes besides --listen, --to, --delay, --loss, --seed and --idle.
enum ImpairOptions { IMPAIR_JITTER = 1, IMPAIR_DUPLICATE = 2, IMPAIR_REORDER = 4 };

// Reads one shared option and its value; false when NAME is none that this proxy takes.
bool readImpairOption(const char* name, const char* value, int takes, Impairment& s);
// The ports given, no negative time, fractions within 0 and 1.
bool impairmentValid(const Impairment& s);

// The draws, from the seed (splitmix64): the same seed gives the same network on every run.
void seedImpairment(unsigned long long seed);
double impairUniform();
// Seconds on the monotonic clock.
double impairNow();

// A packet's fate, drawn in this order: lost, then sent twice, then for each copy its delay and whether it is
// held back past the next ones.
bool impairLost(const Impairment& s);
bool impairDuplicated(const Impairment& s);
// When a copy that arrived at `at` is due; `held` says it was held back.
double impairDue(const Impairment& s, double at, bool& held);
