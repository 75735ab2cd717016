// The module's WebAssembly is in the page, as the data URL emscripten makes
// of it, and is compiled from there: emscripten would fetch the URL, a
// request the page's policy (connect-src 'none') refuses.
Module["instantiateWasm"] = function (imports, receive) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(
    function (output) { receive(output["instance"], output["module"]); },
    function (error) { abort(error); });
  return {};
};
