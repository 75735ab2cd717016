// The module's WebAssembly is in the page: unpacked by the page into
// kalvorinWasm under the name its data URL gives, or else that data URL,
// and compiled from there: emscripten would fetch the URL, a request the
// page's policy (connect-src 'none') refuses.
Module["instantiateWasm"] = function (imports, receive) {
  var unpacked = typeof kalvorinWasm !== "undefined" && kalvorinWasm[wasmBinaryFile];
  WebAssembly.instantiate(unpacked || tryParseAsDataURI(wasmBinaryFile), imports).then(
    function (output) { receive(output["instance"], output["module"]); },
    function (error) { abort(error); });
  return {};
};
