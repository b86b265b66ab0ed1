// Standard output routed in the browser: the page's file system hands the C library's writes to the console
// tee instead of the page's output, and the tee writes to the page's output itself.
#include <emscripten.h>

#include "demo/console_stream.h"

static void (*sinkFunction)(const char*, size_t);

extern "C" EMSCRIPTEN_KEEPALIVE void webStandardOutputWrite(const char* data, size_t size)
{
    if (sinkFunction)
        sinkFunction(data, size);
}

// Replaces the write of standard output's stream, keeping the original for writeStandardOutput.
EM_JS(int, routeStream, (), {
    var stream = FS.getStream(1);
    if (!stream)
        return 0;
    var original = stream.stream_ops;
    Module.standardOutputOps = original;
    var routed = Object.assign({}, original);
    routed.write = function(stream, buffer, offset, length, position) {
        var bytes = buffer.subarray(offset, offset + length);
        var copy = _malloc(length);
        HEAPU8.set(bytes, copy);
        _webStandardOutputWrite(copy, length);
        _free(copy);
        return length;
    };
    stream.stream_ops = routed;
    return 1;
});

EM_JS(void, writeStream, (const char* data, size_t size), {
    var stream = FS.getStream(1);
    var ops = Module.standardOutputOps || stream.stream_ops;
    ops.write(stream, HEAP8, data, size, 0);
});

bool routeStandardOutput(void (*sink)(const char* data, size_t size))
{
    sinkFunction = sink;
    return routeStream() != 0;
}

void writeStandardOutput(const char* data, size_t size)
{
    writeStream(data, size);
}
