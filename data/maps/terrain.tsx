<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="terrain" tilewidth="32" tileheight="32" spacing="2" margin="1" tilecount="160" columns="16">
 <image source="../tiles/terrain.png" width="544" height="340"/>
 <tile id="112">
  <animation>
   <frame tileid="112" duration="300"/>
   <frame tileid="128" duration="300"/>
   <frame tileid="144" duration="300"/>
  </animation>
 </tile>
 <tile id="113">
  <animation>
   <frame tileid="113" duration="300"/>
   <frame tileid="129" duration="300"/>
   <frame tileid="145" duration="300"/>
  </animation>
 </tile>
 <tile id="114">
  <animation>
   <frame tileid="114" duration="300"/>
   <frame tileid="130" duration="300"/>
   <frame tileid="146" duration="300"/>
  </animation>
 </tile>
 <tile id="115">
  <animation>
   <frame tileid="115" duration="300"/>
   <frame tileid="131" duration="300"/>
   <frame tileid="147" duration="300"/>
  </animation>
 </tile>
 <tile id="116">
  <animation>
   <frame tileid="116" duration="300"/>
   <frame tileid="132" duration="300"/>
   <frame tileid="148" duration="300"/>
  </animation>
 </tile>
 <tile id="117">
  <animation>
   <frame tileid="117" duration="300"/>
   <frame tileid="133" duration="300"/>
   <frame tileid="149" duration="300"/>
  </animation>
 </tile>
 <tile id="118">
  <animation>
   <frame tileid="118" duration="300"/>
   <frame tileid="134" duration="300"/>
   <frame tileid="150" duration="300"/>
  </animation>
 </tile>
 <tile id="119">
  <animation>
   <frame tileid="119" duration="300"/>
   <frame tileid="135" duration="300"/>
   <frame tileid="151" duration="300"/>
  </animation>
 </tile>
 <tile id="120">
  <animation>
   <frame tileid="120" duration="300"/>
   <frame tileid="136" duration="300"/>
   <frame tileid="152" duration="300"/>
  </animation>
 </tile>
 <tile id="121">
  <animation>
   <frame tileid="121" duration="300"/>
   <frame tileid="137" duration="300"/>
   <frame tileid="153" duration="300"/>
  </animation>
 </tile>
 <tile id="122">
  <animation>
   <frame tileid="122" duration="300"/>
   <frame tileid="138" duration="300"/>
   <frame tileid="154" duration="300"/>
  </animation>
 </tile>
 <tile id="123">
  <animation>
   <frame tileid="123" duration="300"/>
   <frame tileid="139" duration="300"/>
   <frame tileid="155" duration="300"/>
  </animation>
 </tile>
 <tile id="124">
  <animation>
   <frame tileid="124" duration="300"/>
   <frame tileid="140" duration="300"/>
   <frame tileid="156" duration="300"/>
  </animation>
 </tile>
 <tile id="125">
  <animation>
   <frame tileid="125" duration="300"/>
   <frame tileid="141" duration="300"/>
   <frame tileid="157" duration="300"/>
  </animation>
 </tile>
 <tile id="126">
  <animation>
   <frame tileid="126" duration="300"/>
   <frame tileid="142" duration="300"/>
   <frame tileid="158" duration="300"/>
  </animation>
 </tile>
 <tile id="127">
  <animation>
   <frame tileid="127" duration="300"/>
   <frame tileid="143" duration="300"/>
   <frame tileid="159" duration="300"/>
  </animation>
 </tile>
</tileset>
