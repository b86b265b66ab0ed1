// Sine and cosine for the rules, computed with plain arithmetic only, so every build draws the same flames.
#pragma once

double ruleSin(double x);
double ruleCos(double x);
