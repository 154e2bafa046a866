// The PostScript programs the printer-control operations send: the
// printer query, the sample-page prolog and the font list.
#include "tessel/pscontrol/psprograms.h"

namespace tessel {

// Prints, one value a line between parentheses: version, product, language
// level, Type 42 and CID support, memory, free VM, the writable disks
// (count, size, free), the page count; then the fonts in memory, the font
// files on the devices, the CIDFont and the CMap resources; then "###".
// Each step that an interpreter may lack (device parameters, the "%*%"
// pattern of all devices, the resource categories) is guarded, so that the
// answer always ends with "###".
const char PSproperties[] = R"PS(
/qp$s 1024 string def
/pq {dup type /stringtype eq {print} {//qp$s cvs print} ifelse} bind def
/pp {(\() print pq (\)\n) print} bind def
/sa {([\n) print} bind def
/ea {(]\n) print} bind def
/qp$try {count /qp$depth exch def stopped {count qp$depth sub {pop} repeat} if} bind def
version pp
{statusdict /product get} stopped {()} if pp
languagelevel pp
/resourcestatus where
  {pop {42 /FontType resourcestatus {pop pop true} {false} ifelse} stopped {false} if}
  {/TrueDict where {pop true} {false} ifelse} ifelse pp
languagelevel 2 lt {false} {{11 /FontType resourcestatus {pop pop true} {false} ifelse} stopped {false} if} ifelse pp
statusdict /ramsize known
  {{statusdict /ramsize get exec} stopped {0} if}
  {{currentsystemparams /RamSize get} stopped {0} if} ifelse pp
vmstatus exch sub exch pop pp
/qp$dn 0 def /qp$dsz 0 def /qp$dfr 0 def
{(*) {
   dup length 5 ge {dup 0 5 getinterval (%disk) eq} {false} ifelse
   {currentdevparams dup /Writeable known {dup /Writeable get} {false} ifelse
     {dup /LogicalSize get qp$dsz add /qp$dsz exch def
      /Free get qp$dfr add /qp$dfr exch def
      /qp$dn qp$dn 1 add def}
     {pop} ifelse}
   {pop} ifelse
 } 128 string /IODevice resourceforall} qp$try
qp$dn pp qp$dsz pp qp$dfr pp
{statusdict /pagecount get exec} stopped {0} if pp
sa
FontDirectory {
  exch ([\() print pq (\)\() print
  dup /FontType known {dup /FontType get} {3} ifelse pq (\)\() print
  dup /inRAM known {dup /inRAM get} {false} ifelse {9} {dup gcheck {10} {9} ifelse} ifelse pq
  pop (\)]\n) print
} forall
/qp$filetype {
  /qp$t 3 def
  {(r) file /qp$f exch def
   {qp$f token not {exit} if
    /FontType eq {qp$f token {/qp$t exch def} if exit} if} loop
   qp$f closefile} qp$try
  qp$t
} bind def
/qp$device {
  dup length 1 gt {dup 1 1 index length 1 sub getinterval (%) search
    {exch pop exch pop dup length 2 add string dup 0 (%) putinterval
     dup 1 4 -1 roll putinterval dup dup length 1 sub (%) putinterval}
    {pop ()} ifelse} {pop ()} ifelse
} bind def
{(%*%fonts/*) {
  dup (fonts/) search {pop pop} {} ifelse
  /qp$name exch 256 string copy def
  /qp$file exch 256 string copy def
  ([\() print qp$name print (\)\() print
  qp$file qp$filetype dup 3 eq
    {pop {qp$name cvn FontDirectory exch get /FontType get} stopped {3} if} if
  dup /type42known eq {pop 42} if pq (\)\() print
  qp$file length 5 ge {qp$file 0 5 getinterval (%disk) eq} {false} ifelse
    {qp$file 5 get 48 sub}
    {{qp$file qp$device currentdevparams dup /Writable known {/Writable get} {pop false} ifelse} stopped {false} if
      {{qp$name cvn /Font resourcestatus {pop 0 eq {9} {8} ifelse} {11} ifelse} stopped {11} if}
      {10} ifelse} ifelse pq
  (\)]\n) print
} 128 string filenameforall} qp$try
ea
sa {(*) {pp} 128 string /CIDFont resourceforall} qp$try ea
sa {(*) {pp} 128 string /CMap resourceforall} qp$try ea
(###) print flush
)PS";

// The sample-page prolog; formatted with the page width and height, which
// it does not use.
const char sprolog[] = R"PS(%%!PS-Adobe-3.0
%%%%Creator: Quorvin Font Downloader
%%%%Title: Resident Font Dump
%%%%EndComments
/brd {bind readonly def} bind readonly def
/Radius 10 def
/graybox {
  /h exch def /w exch def /y exch def /x exch def
  gsave
  newpath
  x Radius add y moveto
  x w add y x w add y h sub Radius arcto 4 {pop} repeat
  x w add y h sub x y h sub Radius arcto 4 {pop} repeat
  x y h sub x y Radius arcto 4 {pop} repeat
  x y x w add y Radius arcto 4 {pop} repeat
  closepath
  gsave setgray fill grestore
  0 setgray stroke
  grestore
} brd
106 45 {dup mul exch dup mul add 1.0 exch sub} setscreen
%% page %d x %d
)PS";

// The font list; formatted with the page height, the page width and the
// title (a PostScript string body, already escaped).
const char printlist[] = R"PS(%%!PS-Adobe-3.0
/PageHeight %d def
/PageWidth %d def
/Title (%s) def
/LeftMargin 20 def /TopMargin 25 def /BottomMargin 15 def
/FontHeight 16 def /LineSpacing 20 def
/PageNumber 1 def
/LinesOnPage 0 def
/pl$s 256 string def
/header {
  /y PageHeight TopMargin sub def
  LeftMargin y moveto
  /Helvetica findfont 10 scalefont setfont (Font Samples for ) show
  /Helvetica-BoldItalic findfont 10 scalefont setfont Title show ( ) show
  /Helvetica findfont 10 scalefont setfont
  (\(page ) show PageNumber pl$s cvs show (\)) show
  LeftMargin y 3 sub moveto PageWidth LeftMargin 2 mul sub y 3 sub lineto stroke
  /y y 3 sub 25 sub def
} bind def
/newline {
  y BottomMargin le {showpage /PageNumber PageNumber 1 add def header /LinesOnPage 0 def} if
} bind def
header
(*) {
  /fn exch 256 string copy def
  newline
  LeftMargin y moveto
  {fn cvn findfont FontHeight scalefont setfont fn show} stopped pop
  /LinesOnPage LinesOnPage 1 add def
  /y y LineSpacing sub def
} 256 string /Font resourceforall
LinesOnPage 0 gt {showpage} if
)PS";

}  // namespace tessel
