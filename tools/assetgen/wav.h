// 16-bit mono PCM WAV writing for the generated sounds.
#pragma once

#include <string>
#include <vector>

const int WAV_RATE = 22050;

// Samples in -1..1; they are scaled so the loudest peak sits at `peak` of full scale, never clipped.
bool writeWav(const std::string& path, const std::vector<float>& samples, float peak = 0.8f);
