// Full screen on X: the window covers the screen exactly whether or not a window manager runs.
#pragma once

void useX11FullScreen();
