// Sine and cosine for the rules, worked out in double-double arithmetic (pairs of doubles carrying about 106
// bits) from additions and multiplications alone, which every build rounds alike, then rounded once: the
// correctly rounded value, where the C libraries' own functions may differ in the last bit between builds.
#include "world/turns.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// hi + lo with |lo| at most half a unit in the last place of hi.
struct Pair {
    double hi, lo;
};

Pair twoSum(double a, double b)
{
    double s = a + b;
    double v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

Pair quickTwoSum(double a, double b)
{
    double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's split and Dekker's product: exact without a fused multiply-add.
Pair twoProduct(double a, double b)
{
    const double splitter = 134217729.0;  // 2^27 + 1
    double p = a * b;
    double ca = splitter * a, cb = splitter * b;
    double aHi = ca - (ca - a), aLo = a - aHi;
    double bHi = cb - (cb - b), bLo = b - bHi;
    return {p, ((aHi * bHi - p) + aHi * bLo + aLo * bHi) + aLo * bLo};
}

Pair add(Pair a, Pair b)
{
    Pair s = twoSum(a.hi, b.hi);
    Pair t = twoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = quickTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return quickTwoSum(s.hi, s.lo);
}

Pair negate(Pair a)
{
    return {-a.hi, -a.lo};
}

Pair multiply(Pair a, Pair b)
{
    Pair p = twoProduct(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return quickTwoSum(p.hi, p.lo);
}

Pair divide(Pair a, double b)
{
    double q1 = a.hi / b;
    Pair p = twoProduct(q1, b);
    Pair r = add(a, negate(p));
    double q2 = r.hi / b;
    return quickTwoSum(q1, q2);
}

// pi/2 in four parts; each of the first three has 33 bits, so its product with a quarter count below 2^20 is exact.
const double pio2Part1 = 1.57079632673412561417e+00;
const double pio2Part2 = 6.07710050630396597660e-11;
const double pio2Part3 = 2.02226624871116645580e-21;
const double pio2Part4 = 8.47842766036889956997e-32;

// x less the nearest multiple of pi/2, and which quarter of the turn that multiple is.
int reduce(double x, Pair* rest)
{
    double quarters = std::nearbyint(x * 6.36619772367581382433e-01);
    Pair r = twoSum(x, -quarters * pio2Part1);
    r = add(r, Pair{-quarters * pio2Part2, 0.0});
    r = add(r, Pair{-quarters * pio2Part3, 0.0});
    *rest = add(r, negate(twoProduct(quarters, pio2Part4)));
    return (int)((long long)quarters & 3);
}

// The Taylor series on [-pi/4, pi/4], from power `first` on, until its terms no longer count.
double series(Pair x, int first)
{
    Pair square = multiply(x, x);
    Pair term = first == 1 ? x : Pair{1.0, 0.0};
    Pair sum = term;
    for (int n = first + 2; n < 40; n += 2) {
        term = negate(divide(multiply(term, square), (double)(n - 1) * n));
        sum = add(sum, term);
        if (std::fabs(term.hi) < 1e-36)
            break;
    }
    return sum.hi + sum.lo;
}

double sinOf(Pair x)
{
    return series(x, 1);
}

double cosOf(Pair x)
{
    return series(x, 0);
}

// The rules ask for the same few angles over and over (the directions of a bomb's flames): the last answers
// are kept, filed by the angle's bits.
struct Answer {
    uint64_t angle;
    bool known;
    double sin, cos;
};
Answer answers[64];

const Answer& answerFor(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    Answer& answer = answers[(bits ^ (bits >> 29) ^ (bits >> 47)) & 63];
    if (answer.known && answer.angle == bits)
        return answer;
    Pair rest;
    int quarter = reduce(x, &rest);
    double s = sinOf(rest), c = cosOf(rest);
    const double sines[4] = {s, c, -s, -c};
    const double cosines[4] = {c, -s, -c, s};
    answer = Answer{bits, true, sines[quarter], cosines[quarter]};
    return answer;
}

}  // namespace

double ruleSin(double x)
{
    return answerFor(x).sin;
}

double ruleCos(double x)
{
    return answerFor(x).cos;
}
