// Linked into renovo.js by emcc (--js-library): what SDL2's JavaScript for sound calls on
// emcc's side, which only emcc's own SDL2 build would otherwise ask for.
DEFAULT_LIBRARY_FUNCS_TO_INCLUDE.push('$autoResumeAudioContext', '$dynCall');
