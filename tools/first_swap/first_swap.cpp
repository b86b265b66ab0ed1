// Preloaded into a GL program, ends it right after its first buffer swap: start-up measured to the first picture.
#include <dlfcn.h>
#include <unistd.h>

#include <GL/glx.h>

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    auto real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (real)
        real(display, drawable);
    // The swap is queued to the server: wait until it has been carried out.
    XSync(display, False);
    _exit(0);
}
