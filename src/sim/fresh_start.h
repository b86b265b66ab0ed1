// Every global of the game put back as a fresh process has it: for tools and tests that play many games in one process.
#pragma once

// Empties the lists and the fire marks without a console line, gives the players ids 1 and 2 again, and puts
// the flags, the generator, the frame clock's values (at 1000 s), the camera, the keys and the computer back.
// The clock's counter and the sound layer are the caller's.
void freshStart();
