// kabumi-demo's own main, renamed so that the pad test program can run it after plugging in its pads.
#define main gameMain
#include "demo/demo_main.cpp"
