// Sine and cosine for the rules, computed with plain arithmetic only, so every build draws the same flames.
#pragma once

double ruleSin(double x);
double ruleCos(double x);

// The angles a burst sends its flames at, in the order the flame pass makes them: the turn steps on by 1/n
// from 0, which gives exactly n flames for the counts bombs use (4 and 20); a count below one sends one
// flame. Whoever foresees where flames go walks this same sequence, so its directions are the rules' own bits.
template <class F>
void forEachFlameAngle(int flameCount, F visit)
{
    int n = flameCount > 0 ? flameCount : 1;
    for (double t = 0.0; t < 1.0; t += 1.0 / n)
        visit(t * 6.283185307179586);
}
