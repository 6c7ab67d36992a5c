#pragma once
// What other units need to know of the accountants' offices.

namespace escritorios {

// The office code that marks an employer without an accountants' office: office listings and
// labels leave it out and address such employers directly.
inline constexpr int CodigoSemEscritorio = 8888;

} // namespace escritorios
