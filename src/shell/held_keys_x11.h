// Points the held-key check at the X display the game window lives on.
#pragma once

void useX11HeldKeys();
