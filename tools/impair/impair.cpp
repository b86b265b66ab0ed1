// The impairment both proxies share: options, draws and due times.
#include "impair.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

bool readImpairOption(const char* name, const char* value, int takes, Impairment& s)
{
    double v = atof(value);
    if (strcmp(name, "--listen") == 0)
        s.listenPort = atoi(value);
    else if (strcmp(name, "--to") == 0)
        s.toPort = atoi(value);
    else if (strcmp(name, "--delay") == 0)
        s.delay = v / 1000.0;
    else if (strcmp(name, "--jitter") == 0 && (takes & IMPAIR_JITTER))
        s.jitter = v / 1000.0;
    else if (strcmp(name, "--loss") == 0)
        s.loss = v / 100.0;
    else if (strcmp(name, "--duplicate") == 0 && (takes & IMPAIR_DUPLICATE))
        s.duplicate = v / 100.0;
    else if (strcmp(name, "--reorder") == 0 && (takes & IMPAIR_REORDER))
        s.reorder = v / 100.0;
    else if (strcmp(name, "--seed") == 0)
        s.seed = strtoull(value, nullptr, 10);
    else if (strcmp(name, "--idle") == 0)
        s.idle = v;
    else
        return false;
    return true;
}

bool impairmentValid(const Impairment& s)
{
    auto fraction = [](double f) { return f >= 0.0 && f <= 1.0; };
    return s.listenPort >= 0 && s.listenPort < 65536 && s.toPort > 0 && s.toPort < 65536 && s.delay >= 0.0 &&
           s.jitter >= 0.0 && fraction(s.loss) && fraction(s.duplicate) && fraction(s.reorder) && s.idle > 0.0;
}

static unsigned long long randomState;

void seedImpairment(unsigned long long seed)
{
    randomState = seed;
}

double impairUniform()
{
    unsigned long long z = (randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return (double)(z >> 11) / 9007199254740992.0;
}

double impairNow()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

bool impairLost(const Impairment& s)
{
    return impairUniform() < s.loss;
}

bool impairDuplicated(const Impairment& s)
{
    return impairUniform() < s.duplicate;
}

double impairDue(const Impairment& s, double at, bool& held)
{
    double due = at + s.delay + (impairUniform() * 2.0 - 1.0) * s.jitter;
    held = impairUniform() < s.reorder;
    if (held)
        due += s.jitter + 0.010;
    return due;
}
