// The fixed style sheet of every HTML page and the content of the shared
// script file that qmHtm_Init creates once in the writer's local directory:
// picture window, print and link functions, the status-line ticker and a
// small DOM pull-down menu library (makeCM) that the menus of html_menus
// configure.
#include "qm_html.h"

#include "html_state.h"

#include <libintl.h>

#include <clocale>
#include <string>

namespace {

// The browser side of a page is kept here as plain text: a style sheet that htmlWriteStyleBlock
// writes into the page head, and a script that htmlScriptText puts together for the shared file.
// The script joins the browser check, the window functions, the ticker with its translated
// sentences and the menu library, and wraps them in comment marks. Class names link the parts:
// clT, clS, clB1 and others are named in the menu settings of html_menus, and clCMEvent in
// cm_construct, so a renamed class must change in both places.
const char* const kStyleLines[] = {
    "<STYLE TYPE=\"text/css\">\n",
    "A.nvlink:link, A.nvlink:visited{color:#000;text-decoration:none}\n",
    "A.nvlink:hover, A.nvlink:active{color:#669;text-decoration:underline}\n",
    ".clCMEvent {position:absolute; width:99%; height:99%; clip:rect(0,100%,100%,0); left:0; "
    "top:0; visibility:visible}\n",
    ".clCMAbs {position:absolute; visibility:hidden; left:0; top:0}\n",
    ".clT,.clS,.clTover,.clSover {position:absolute; width:120; font-family:arial,helvetica; "
    "cursor:pointer; cursor:hand; ;}\n",
    ".clT,.clTover {padding:4px; font-size:11px; font-weight:medium}\n",
    ".clS,.clSover {padding:2px; font-size:12px; font-weight:medium}\n",
    ".clT,.clS {color:#000000; background-color:#F0F0F0; layer-background-color:#F0F0F0;}\n",
    ".clTover  {color:#000000; background-color:#D0D0D0; layer-background-color:#D0D0D0;}\n",
    ".clSover  {color:#000000; background-color:#D0D0D0; layer-background-color:#D0D0D0;}\n",
    ".clBar,.clB1,.clB2 {position:absolute; visibility:hidden; }\n",
    ".clBar {layer-background-color:#D0D0D0; background-color:#D0D0D0; width:10; height:10;}\n",
    ".clB1  {layer-background-color:#B0B0B0; background-color:#B0B0B0;}\n",
    ".clB2  {layer-background-color:#B0B0B0; background-color:#B0B0B0;}\n",
    "</STYLE>\n",
};

// Ticker entries with a sentence; all others up to 33 are empty.
struct TickerText {
  int entry;
  const char* text;
};
// An empty entry costs one pause. After sentence 0 the ticker waits 1000 milliseconds, finds entry
// 1 empty and waits another 1000, so sentence 2 begins about 2 seconds later; the two gaps at 3
// and 4 make it 3 seconds before sentence 5. The old text is not cleared meanwhile. Each text is
// also the key for its translation.
const TickerText kTickerTexts[] = {
    {0, "Das TALVO CAAD Programm ist ein umfangreiches 3D-Volumen-Konstruktionsprogramm für "
        "Architekten und Planer."},
    {2, "Es ist ein hocheffizientes Werkzeug für alle, die die volle Leistungsfähigkeit moderner "
        "und innovativer CAAD Systeme bis an die Grenze des Machbaren ausreizen wollen."},
    {5, "Die typischen Einsatzbereiche von TALVO sind Gebäude-, Freianlagen-, Innenraum-, "
        "städtebauliche Planung."},
    {7, "Landschaftsplanung und Messebau ergänzen den offenen Einsatzbereich."},
    {8, "Mit TALVO erzeugen Sie in Ihrem Rechner ein dreidimensionales Modell, das in beliebigem "
        "Maßstab DIN gerecht auf Ihrem Plotter oder Drucker ausgegeben werden kann."},
    {11, "Alle für Bauantrag und Bauausführung benötigten Zeichnungen werden einfach und schnell "
         "aus dem dreidimensionalen Modell erzeugt."},
    {13, "Selbstverständlich erlaubt Ihnen TALVO auch das traditionelle Arbeiten auf dem "
         "Zeichentisch."},
    {15, "Sie können zu jeder Zeit entscheiden, welche Vorgehensweise Ihren momentanen "
         "Anforderungen am besten entspricht."},
    {17, "Ein CAD-System ist erst dann effektiv, wenn es sicher von seinem Anwender beherrscht "
         "wird."},
    {19, "Deshalb hat TALVO eine genormte, benutzerfreundliche Bedieneroberfläche, die für alle "
         "Leistungsvarianten des Programmes identisch ist."},
    {22, "Die AVA, die in TALVO direkt integriert werden kann, besitzt die gleichen Grundlagen."},
    {24, "Sie sind in der Lage, die Grundkenntnisse an einem Tag zu erlernen."},
    {26, "Eine sinnvolle Praxisanwendung ist innerhalb einer Woche möglich."},
    {28, "Auf Wunsch informieren wir Sie gerne über eine projektbegleitende Schulung."},
    {30, "Leistungsfähige Bibliotheken für Symbole und komplette Bauelemente reduzieren den "
         "Aufwand für Routinearbeiten erheblich und schaffen so Freiräume für den kreativen "
         "Entwurfsprozess."},
};
// Covers the indices 0 to 34. The last one, 34, gets the line of bars, so a row of the table must
// stay at 33 or below.
constexpr int kTickerEntries = 35;

// A text as a double-quoted script string.
std::string scriptString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      // A line break inside a quoted script string is a syntax error, so it is written as an
      // escape.
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Written as a hexadecimal escape so that neither a closing script tag nor an opening
      // comment mark can stand literally in the string; the script still sees the same character.
      case '<': out += "\\x3C"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// The order of the tests matters. Opera may name msie in its agent text, so op5 and op6 are set
// first and taken out of the ie flags, and ie4 is what remains of msie when neither ie5 nor ie6
// fits. An agent with msie 5.5 sets both ie5 and ie55. px is the unit the menu library adds to
// positions and sizes; it stays empty for Opera 5 and for browsers without getElementById. ns6
// holds for any agent text containing gecko.
const char kBrowserCheck[] = R"JS(function cm_BrowserCheck(){
  var a=navigator.userAgent.toLowerCase();
  var op=a.indexOf("opera")>-1;
  this.ver=navigator.appVersion;
  this.agent=a;
  this.dom=document.getElementById?1:0;
  this.op5=(a.indexOf("opera 5")>-1||a.indexOf("opera/5")>-1)&&op;
  this.op6=(a.indexOf("opera 6")>-1||a.indexOf("opera/6")>-1)&&op;
  this.ie5=a.indexOf("msie 5")>-1&&!this.op5&&!this.op6;
  this.ie55=this.ie5&&a.indexOf("msie 5.5")>-1;
  this.ie6=a.indexOf("msie 6")>-1&&!op;
  this.ie4=a.indexOf("msie")>-1&&document.all&&!this.op5&&!this.op6&&!this.ie5&&!this.ie6?true:false;
  this.ie=this.ie4||this.ie5||this.ie6;
  this.mac=a.indexOf("mac")>-1;
  this.ns6=a.indexOf("gecko")>-1||window.sidebar?true:false;
  this.ns4=!this.dom&&document.layers?true:false;
  this.bw=this.ie6||this.ie5||this.ie4||this.ns4||this.ns6||this.op5||this.op6;
  this.usedom=this.ns6;
  this.reuse=this.ie||this.usedom;
  this.px=this.dom&&!this.op5?"px":"";
  return this;
}
)JS";

// qmHtm_WriteImage writes links that call BigWindow by name, so a new name must change there too.
// The window has a fixed name, so a second picture replaces the first in the same window. verweis
// leaves the current page, while verweis_neueseite opens the address in a new window.
const char kWindowFunctions[] = R"JS(function BigWindow(bild){
  alert("Zeige ["+bild+"]");
  window.open(bild,"BigWindow","resizable=yes,scrollbars=yes");
}
function PrintWindow(){
  window.print();
}
function verweis(where){
  window.location.href=where;
}
function verweis_neueseite(where){
  window.open(where,"_blank");
}
)JS";

// showBanner shows one more character per call and sets the timer for the next: geschw between
// characters, pause after a sentence. A blank is passed over together with the character behind
// it, so Es ist goes from Es straight to Es i. After the last entry it begins again with the
// first. StatusLauftext stops a running timer before it starts, because two timers would both move
// offset and currentMessage. These variables are declared by htmlScriptText.
const char kTickerFunctions[] = R"JS(function stopBanner(){
  if(bannerAn) clearTimeout(timerID);
  bannerAn=false;
}
function showBanner(){
  var text=ar[currentMessage];
  if(offset<text.length){
    if(text.charAt(offset)==" ") offset++;
    window.status=text.substring(0,offset+1);
    offset++;
    timerID=setTimeout(showBanner,geschw);
  }else{
    offset=0;
    currentMessage++;
    if(currentMessage>=ar.length) currentMessage=0;
    timerID=setTimeout(showBanner,pause);
  }
  bannerAn=true;
}
function StatusLauftext(){
  stopBanner();
  showBanner();
}
)JS";

// cm_makeMenu links each item to its parent and fills empty values from cm_prop, which goes down
// from the item's level to the first one that has the value; offsetX, not set on level 1, thus
// comes from level 0. An alignment word unknown to cm_checkalign, such as bottomright, gives 0,
// and the parent's alignment is used. cm_construct creates the layers and places the top items.
// cm_showsub places subitems from the parent's corner: below a parent at y 0 with height 20,
// entries of height 50 with border 1 stand at y 20 and 71.
const char kMenuLibrary[] = R"JS(var bw=new cm_BrowserCheck()
var cmpage, cm_eventlayer=0, cm_eventlayerE=0

function cm_message(txt){alert(txt);return false}
function cm_makeObj(el){
  this.el=el;
  if(!el){cm_message("If you are using Netscape please\ncheck if the style-sheet is activated");return}
  this.css=el.style;
  this.moveIt=function(x,y){this.x=x;this.y=y;this.css.left=x+bw.px;this.css.top=y+bw.px};
  this.showIt=function(){this.css.visibility="visible"};
  this.hideIt=function(){this.css.visibility="hidden"};
  this.setSize=function(w,h){this.css.width=w+bw.px;this.css.height=h+bw.px};
  this.x=0;this.y=0;
}
function cm_active(v){return v!==undefined&&v!==null&&v!==""}
function cm_page(){
  this.x=0;this.y=0;
  this.x2=window.innerWidth||document.documentElement.clientWidth||0;
  this.y2=window.innerHeight||document.documentElement.clientHeight||0;
  this.w=this.x2;this.h=this.y2;
  return this;
}
function cm_cp(v,d){return cm_active(v)?v:d}
function cm_makeLevel(){
  var n=["width","height","regClass","overClass","borderX","borderY","borderClass","rows","align","offsetX","offsetY","arrow","arrowWidth","arrowHeight"];
  for(var i=0;i<n.length;i++) this[n[i]]=i<arguments.length?arguments[i]:null;
  if(this.rows!==null&&this.rows<0) this.rows=null;
  return this;
}
function makeCM(name){
  this.mc=0;this.name=name;this.m=new Object();this.level=new Array();this.l=new Array();
  this.tim=100;this.isresized=0;this.isover=0;this.zIndex=100;this.bar=0;this.z=0;
  this.totw=0;this.toth=0;this.maxw=0;this.maxh=0;
  this.onshow="";this.onhide="";this.onconstruct="";
  this.pxBetween=0;this.fromTop=0;this.fromLeft=0;this.menuPlacement="left";this.wait=600;
  this.fillImg="";this.resizeCheck=0;this.onlineRoot="";this.offlineRoot="";this.rows=1;
  this.useBar=0;this.barClass="";this.barBorderClass="";this.barWidth="menu";this.barHeight="menu";
  this.barX=0;this.barY=0;this.barBorderX=0;this.barBorderY=0;
  this.root="";this.items=new Array();this.made=new Array();this.timer=null;
  this.makeMenu=cm_makeMenu;this.getcoords=cm_getcoords;this.showsub=cm_showsub;
  this.hidesub=cm_hidesub;this.makeObjects=cm_makeObjects;this.construct=cm_construct;
  this.onclck=cm_onclck;this.prop=cm_prop;
  cmpage=new cm_page();
  return this;
}
makeCM.prototype.onevent=function(){};
function cm_divCreate(cls,z){
  var d=document.createElement("div");
  if(cls) d.className=cls;
  d.style.position="absolute";d.style.zIndex=z;
  document.body.appendChild(d);
  return d;
}
function cm_getLayerStr(m,i){return m.name+"_"+i}
function cm_checkalign(a){
  var w=["right","left","bottom","top","righttop","lefttop","bottomleft","topleft"];
  for(var i=0;i<w.length;i++) if(a==w[i]) return i+1;
  return 0;
}
function cm_prop(lev,p){
  var l=Math.min(lev,this.level.length-1);
  for(;l>=0;l--) if(this.level[l]&&cm_active(this.level[l][p])) return this.level[l][p];
  return null;
}
function cm_makeMenu(name,parent,txt,lnk,targ,w,h,img1,img2,cl,cl2,align,rows,nolink,onclick,onmouseover,onmouseout){
  if(!cm_active(name)) name=this.name+this.mc;
  var p=cm_active(parent)?this.m[parent]:null;
  var it={name:name,parent:p,txt:cm_cp(txt,""),lnk:cm_cp(lnk,""),targ:cm_cp(targ,""),
    lev:p?p.lev+1:0,img1:cm_cp(img1,""),img2:cm_cp(img2,""),subs:new Array(),
    rows:cm_cp(rows,null),nolink:nolink?1:0,onclick:cm_cp(onclick,""),
    onmouseover:cm_cp(onmouseover,""),onmouseout:cm_cp(onmouseout,"")};
  it.w=cm_cp(w,this.prop(it.lev,"width"));it.h=cm_cp(h,this.prop(it.lev,"height"));
  it.cl=cm_cp(cl,this.prop(it.lev,"regClass"));it.cl2=cm_cp(cl2,this.prop(it.lev,"overClass"));
  var al=cm_checkalign(align);
  it.align=al?al:cm_checkalign(this.prop(it.lev,"align"));
  if(!it.align&&p) it.align=p.align;
  this.m[name]=it;this.items[this.items.length]=it;
  if(p) p.subs[p.subs.length]=it;
  this.mc++;
  return it;
}
function cm_getcoords(it){
  var o=it.obj;return {x:o.x,y:o.y,w:parseInt(it.w),h:parseInt(it.h)};
}
function cm_showsub(it){
  if(this.timer){clearTimeout(this.timer);this.timer=null}
  this.isover=1;
  for(var i=0;i<this.items.length;i++){
    var o=this.items[i];
    if(o.lev>it.lev) o.obj.hideIt();
    if(o.lev>=it.lev&&o!==it) o.el.className=o.cl;
  }
  it.el.className=it.cl2||it.cl;
  if(it.img2) it.pic.src=this.root+it.img2;
  if(it.subs.length==0) return;
  var c=this.getcoords(it);
  var ox=parseInt(cm_cp(this.prop(it.lev+1,"offsetX"),0)),oy=parseInt(cm_cp(this.prop(it.lev+1,"offsetY"),0));
  var bx=parseInt(cm_cp(this.prop(it.lev+1,"borderX"),0)),by=parseInt(cm_cp(this.prop(it.lev+1,"borderY"),0));
  var sw=parseInt(it.subs[0].w),sh=parseInt(it.subs[0].h),n=it.subs.length,side=it.rows==1;
  var tw=side?n*(sw+bx):sw,th=side?sh:n*(sh+by);
  var x=c.x,y=c.y+c.h;
  switch(it.align){
    case 1:x=c.x+c.w;y=c.y;break;case 2:x=c.x-tw;y=c.y;break;
    case 3:x=c.x;y=c.y+c.h;break;case 4:x=c.x;y=c.y-th;break;
    case 5:x=c.x-tw;y=c.y+c.h-th;break;case 6:x=c.x+c.w;y=c.y+c.h-th;break;
    case 7:x=c.x+c.w-tw;y=c.y+c.h;break;case 8:x=c.x+c.w-tw;y=c.y-th;break;
  }
  x+=ox;y+=oy;
  for(var j=0;j<n;j++){
    var s=it.subs[j];
    s.obj.moveIt(side?x+j*(sw+bx):x,side?y:y+j*(sh+by));
    s.obj.showIt();
  }
  if(this.onshow) eval(this.onshow);
}
function cm_hidesub(){
  for(var i=0;i<this.items.length;i++){
    var o=this.items[i];
    o.el.className=o.cl;
    if(o.img1&&o.pic) o.pic.src=this.root+o.img1;
    if(o.lev>0) o.obj.hideIt();
  }
  this.isover=0;
  if(this.onhide) eval(this.onhide);
}
function cm_onclck(it){
  if(it.onclick) eval(it.onclick);
  if(!it.lnk||it.nolink) return;
  var l=it.lnk;
  if(l.indexOf("mailto")!=0&&l.indexOf("http")!=0) l=this.root+l;
  var t=it.targ;
  if(!t||t=="0"||t=="_self") window.location.href=l;
  else if(t=="_blank") window.open(l);
  else if(t=="_top"||t=="window") top.location.href=l;
  else if(top.frames[t]) top.frames[t].location.href=l;
  else if(parent.frames[t]) parent.frames[t].location.href=l;
  else window.open(l,t);
}
function cm_makeObjects(){
  var self=this;
  for(var i=0;i<this.items.length;i++){
    var it=this.items[i];
    var d=cm_divCreate(it.cl,this.zIndex+10+it.lev);
    d.id=cm_getLayerStr(this,i);
    if(it.img1){it.pic=document.createElement("img");it.pic.src=this.root+it.img1;d.appendChild(it.pic)}
    else d.innerHTML=it.txt;
    it.el=d;it.obj=new cm_makeObj(d);
    it.obj.setSize(parseInt(it.w),parseInt(it.h));
    if(it.lev>0) it.obj.hideIt(); else it.obj.showIt();
    (function(o){
      d.onmouseover=function(){self.showsub(o);
        if(o.onmouseover) eval(o.onmouseover);
        else if(o.lnk) window.status=self.root+o.lnk;};
      d.onmouseout=function(){if(o.onmouseout) eval(o.onmouseout)};
      d.onclick=function(){self.onclck(o)};
    })(it);
    this.made[this.made.length]=d;
  }
}
function cm_construct(){
  var tops=new Array();
  for(var i=0;i<this.items.length;i++) if(this.items[i].lev==0) tops[tops.length]=this.items[i];
  if(tops.length==0){cm_message("No menus defined");return}
  var h=window.location.href;
  this.root=(h.indexOf("file:")>-1||/^[a-z]:/i.test(h))?this.offlineRoot:this.onlineRoot;
  for(var k=0;k<this.made.length;k++) this.made[k].parentNode.removeChild(this.made[k]);
  this.made=new Array();
  cmpage=new cm_page();
  var self=this;
  var ev=cm_divCreate("clCMEvent",this.zIndex);
  ev.onmouseover=function(){if(self.timer) clearTimeout(self.timer);
    self.timer=setTimeout(function(){self.hidesub()},self.wait)};
  this.made[this.made.length]=ev;cm_eventlayer=ev;
  this.makeObjects();
  var bx=parseInt(cm_cp(this.prop(0,"borderX"),0)),step=parseInt(this.pxBetween)+bx;
  this.totw=0;this.maxh=0;
  for(var j=0;j<tops.length;j++){this.totw+=parseInt(tops[j].w)+(j?step:0);this.maxh=Math.max(this.maxh,parseInt(tops[j].h))}
  var x=parseInt(this.fromLeft),y=parseInt(this.fromTop),side=this.rows==1;
  var mp=String(this.menuPlacement);
  if(mp=="center"||mp=="bottomcenter") x=Math.max(0,Math.round((cmpage.w-this.totw)/2));
  else if(mp=="right") x=cmpage.w-this.totw;
  if(mp=="bottom"||mp=="bottomcenter") y=cmpage.h-this.maxh;
  var places=mp.indexOf(",")>-1?mp.split(","):null;
  for(var t=0;t<tops.length;t++){
    var px=places?parseInt(places[t]):x,py=y;
    if(side) x+=parseInt(tops[t].w)+step; else y+=parseInt(tops[t].h)+step;
    tops[t].obj.moveIt(side||!places?px:x,side||!places?py:parseInt(places[t]));
  }
  if(this.useBar){
    var bar=cm_divCreate(this.barClass,this.zIndex+5);
    var bb=cm_divCreate(this.barBorderClass,this.zIndex+4);
    var size=function(v,menu,page){v=String(v);if(v=="menu") return menu;
      if(v.indexOf("%")>-1) return Math.round(page*parseInt(v)/100);return parseInt(v)};
    var bwid=size(this.barWidth,this.totw,cmpage.w),bhei=size(this.barHeight,this.maxh,cmpage.h);
    var bxx=size(this.barX,parseInt(tops[0].obj.x),cmpage.w),byy=size(this.barY,parseInt(tops[0].obj.y),cmpage.h);
    var bo=new cm_makeObj(bar),bbo=new cm_makeObj(bb);
    bo.moveIt(bxx,byy);bo.setSize(bwid,bhei);bo.showIt();
    bbo.moveIt(bxx-this.barBorderX,byy-this.barBorderY);
    bbo.setSize(bwid+2*this.barBorderX,bhei+2*this.barBorderY);bbo.showIt();
    this.made[this.made.length]=bar;this.made[this.made.length]=bb;
  }
  if(this.resizeCheck&&!this.resizeHooked){
    this.resizeHooked=1;
    setTimeout(function(){window.onresize=function(){cm_resized(self)}},500);
  }
  if(this.onconstruct) eval(this.onconstruct);
}
var cm_inresize=0
function cm_resized(m){
  var p=new cm_page();
  var lim=bw.op5||bw.op6?15:5;
  if(Math.abs(p.w-cmpage.w)<=lim&&Math.abs(p.h-cmpage.h)<=lim) return;
  if(cm_inresize) return;
  cm_inresize=1;
  if(bw.ie||bw.ns6) m.construct(); else window.location.reload();
  cm_inresize=0;
}
)JS";

}  // namespace

// Belongs between the head tags. The lines go out through htmlWrite because HPrint would take
// percent signs such as the one in width:99% for format marks.
void htmlWriteStyleBlock() {
  for (const char* line : kStyleLines) htmlWrite(line);
}

// Builds the text anew on each call; ensureScriptFile calls it only when it has just created the
// file. The functions may stand in any order, but the statements outside them run from top to
// bottom while the browser loads the file.
std::string htmlScriptText() {
  // Script engines treat an opening comment mark as a comment up to the end of its line, so the
  // code must begin on the next line. The end mark stands behind slashes for the same reason.
  std::string script = "<!--\n";
  script += kBrowserCheck;
  script += "\n";
  script += kWindowFunctions;
  script += "\n";
  // geschw and pause are milliseconds: a sentence of 100 characters needs about 7 seconds, less
  // for each blank passed over. bannerAn tells stopBanner whether there is a timer to clear.
  script += "var geschw=70, pause=1000, timerID=null, bannerAn=false, currentMessage=0, offset=0;\n";
  script += "var ar=new Array();\n";
  // Every index gets a string, the empty ones too, because showBanner reads the length of each
  // entry and would fail on an undefined one.
  for (int entry = 0; entry < kTickerEntries; ++entry) {
    std::string text;
    // The table is searched in full for each index, so of two rows with the same number the later
    // one would win.
    for (const TickerText& t : kTickerTexts)
      if (t.entry == entry) text = dcgettext("quilmer", t.text, LC_MESSAGES);
    // Set after the search, so the 122 bars replace whatever the table might give for index 34.
    if (entry == kTickerEntries - 1) text.assign(122, '|');
    script += "ar[" + std::to_string(entry) + "]=" + scriptString(text) + ";\n";
  }
  script += kTickerFunctions;
  script += "\n\n\n\n\n\n";
  // The library's first statement calls cm_BrowserCheck, which must therefore be part of the
  // script. Depth follows from zIndex 100: the event layer lies at 100, the bar's border at 104,
  // the bar at 105 and the items from 110 upwards by level. Moving the pointer onto the event
  // layer starts the timer that hides the submenus. When the window changes by more than 5 pixels,
  // 15 in Opera 5 and 6, browsers with the ie or ns6 flag run construct again, which first removes
  // its earlier layers so that none appear twice.
  script += kMenuLibrary;
  script += " // -->\n";
  return script;
}
